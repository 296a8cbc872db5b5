#include "linux/linux_loop.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "shell/cadence.hpp"

namespace linux_desktop {

namespace {

// A one-shot timer on the main loop, due at a time given in microseconds.
struct TimerSource {
  GSource source;
  std::function<void(double)>* fire;
  std::int64_t start_us;
  std::set<void*>* pending;
  const std::int64_t** firing_due;
  TickLog* log;
  std::int64_t due_us, delay_us;
};

gboolean dispatch_timer(GSource* source, GSourceFunc, gpointer) {
  auto* timer = reinterpret_cast<TimerSource*>(source);
  const std::int64_t began = g_get_monotonic_time();
  // A loop run inside `fire` may fire another timer: each puts back the one it found.
  const std::int64_t* outer = *timer->firing_due;
  *timer->firing_due = &timer->due_us;
  (*timer->fire)(static_cast<double>(began - timer->start_us) / 1e6);
  *timer->firing_due = outer;
  if (timer->log->on()) {
    timer->log->add(timer->due_us, began, g_get_monotonic_time(), timer->delay_us);
  }
  return G_SOURCE_REMOVE;
}

void finalize_timer(GSource* source) {
  auto* timer = reinterpret_cast<TimerSource*>(source);
  timer->pending->erase(source);
  delete timer->fire;
}

GSourceFuncs kTimerFuncs{nullptr, nullptr, dispatch_timer, finalize_timer, nullptr, nullptr};

gboolean quit_loop(gpointer) {
  if (gtk_main_level() > 0) gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

Timers::~Timers() {
  // A timer left over after the loop ended would call into a shell that is gone.
  for (void* source : std::set<void*>(pending_)) g_source_destroy(static_cast<GSource*>(source));
}

void Timers::start(double delay, std::function<void(double now)> fire) {
  GSource* source = g_source_new(&kTimerFuncs, sizeof(TimerSource));
  auto* timer = reinterpret_cast<TimerSource*>(source);
  timer->fire = new std::function<void(double)>(std::move(fire));
  timer->start_us = start_us_;
  timer->pending = &pending_;
  timer->firing_due = &firing_due_;
  timer->log = &log_;
  pending_.insert(source);
  const double us = std::isfinite(delay) ? std::clamp(delay, 0.0, 86400.0) * 1e6 : 0.0;
  timer->delay_us = static_cast<std::int64_t>(us);
  timer->due_us = shell::due_time(g_get_monotonic_time(), timer->delay_us, firing_due_);
  g_source_set_ready_time(source, timer->due_us);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void run_gtk_loop() {
  // Asked to stop, the program ends its loop and tidies up like after "Quit".
  const guint term = g_unix_signal_add(SIGTERM, quit_loop, nullptr);
  const guint interrupt = g_unix_signal_add(SIGINT, quit_loop, nullptr);
  const guint hangup = g_unix_signal_add(SIGHUP, quit_loop, nullptr);
  gtk_main();
  g_source_remove(term);
  g_source_remove(interrupt);
  g_source_remove(hangup);
}

std::string icon_folder() {
  // Next to the program in the build tree, or in the installed pixmaps folder.
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return {};
  gchar* dir = g_path_get_dirname(exe);
  std::string found;
  for (const char* place : {".", "../share/pixmaps"}) {
    gchar* folder = g_build_filename(dir, place, nullptr);
    gchar* icon = g_build_filename(folder, "borv-awake.png", nullptr);
    if (found.empty() && g_file_test(icon, G_FILE_TEST_IS_REGULAR)) {
      gchar* canonical = g_canonicalize_filename(folder, nullptr);
      found = canonical;
      g_free(canonical);
    }
    g_free(icon);
    g_free(folder);
  }
  g_free(dir);
  g_free(exe);
  return found;
}

}  // namespace linux_desktop
