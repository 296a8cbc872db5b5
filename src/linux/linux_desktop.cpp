// The entry into the X11 desktop: GTK on the X display named by DISPLAY.

#include "linux/linux_desktop.hpp"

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

namespace linux_desktop {

namespace {

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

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

namespace {

// The X server went away (it ended, or its connection broke). Nothing more can be shown or
// read, and every Xlib call from here on would fail: one line, and out at once, since exit
// handlers would talk to the server again.
int lost_display(::Display*) {
  static constexpr char kLine[] = "borv-awake: lost the X display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(1);
}

}  // namespace

void check_main_thread() {
  // GTK answers only on the thread that started the process.
  if (syscall(SYS_gettid) != getpid()) stop("runs on the main thread");
}

shell::Edition edition_of(const char* program) {
  gchar* base = g_path_get_basename(program ? program : "");
  const shell::Edition edition =
      std::string(base) == "borv-saver" ? shell::Edition::Saver : shell::Edition::Awake;
  g_free(base);
  return edition;
}

shell::OpenedDesktop open_x11(const char* program, shell::DesktopUse use) {
  check_main_thread();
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
  auto platform = std::make_unique<linux_desktop::X11Platform>(
      gdk_display_get_default(), edition_of(program), started_as(program));
  if (use == shell::DesktopUse::Report) platform->for_report();
  platform->await_answers(1.0);
  if (use == shell::DesktopUse::Report) {
    platform->await_player(linux_desktop::IdleResets::kEveryUs / 1e6);
  }
  return {std::move(platform), {}};
}

}  // namespace linux_desktop

namespace shell {

DesktopWords desktop_words() { return kPlainWords; }

}  // namespace shell
