// The entry into the X11 desktop: GTK on the X display named by DISPLAY.

#include <gtk/gtk.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "linux/linux_platform.hpp"
#include "shell/desktop.hpp"

// Xlib's macros would rename the shell's own names: it comes after them.
#include <X11/Xlib.h>

namespace shell {

namespace {

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}

// The absolute path the program was started by, keeping the name it was started under (the
// Saver edition is a link to the same file): found on PATH when given as a bare name.
std::string started_as(const char* program) {
  if (!program || !*program) return "/proc/self/exe";
  if (std::strchr(program, '/')) {
    return std::filesystem::absolute(program).lexically_normal().string();
  }
  gchar* found = g_find_program_in_path(program);
  std::string path = found ? found : "/proc/self/exe";
  g_free(found);
  return path;
}

// The X server went away (it ended, or its connection broke). Nothing more can be shown or
// read, and every Xlib call from here on would fail: one line, and out at once, since exit
// handlers would talk to the server again.
int lost_display(::Display*) {
  static constexpr char kLine[] = "borv-awake: lost the X display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

OpenedDesktop open_desktop(const char* program, DesktopUse use) {
  // GTK answers only on the thread that started the process.
  if (syscall(SYS_gettid) != getpid()) stop("runs on the main thread");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return {nullptr, "no X display to open: DISPLAY is not set"};
  gdk_set_allowed_backends("x11");
  // Everything is painted with Cairo on X, yet GDK would load the GL driver for its windows: with
  // a software driver that alone doubles the resident memory. A user's own setting stands.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr) || !gdk_display_get_default()) {
    return {nullptr, std::string("couldn't open the X display \"") + display + "\""};
  }
  // GDK set its own handler when it opened the display; this one replaces it for every
  // connection the program makes.
  XSetIOErrorHandler(lost_display);
  gchar* base = g_path_get_basename(program ? program : "");
  const Edition edition = std::string(base) == "borv-saver" ? Edition::Saver : Edition::Awake;
  g_free(base);
  auto platform = std::make_unique<linux_desktop::X11Platform>(gdk_display_get_default(), edition,
                                                               started_as(program));
  if (use == DesktopUse::Report) platform->for_report();
  platform->await_answers(1.0);
  if (use == DesktopUse::Report) platform->await_player(linux_desktop::IdleResets::kEveryUs / 1e6);
  return {std::move(platform), {}};
}

DesktopWords desktop_words() { return kPlainWords; }

}  // namespace shell
