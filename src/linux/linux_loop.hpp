#pragma once
// The GLib main loop as every Linux backend uses it: one-shot timers on the monotonic clock,
// the GTK loop that ends on a signal as after "Quit", and where the tray finds its icons.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "linux/tick_log.hpp"

namespace linux_desktop {

// One-shot timers on the default main context; those still pending are dropped with the object,
// so none fires into an owner that is gone.
class Timers {
 public:
  // Times are handed on in seconds since `start_us` (monotonic microseconds).
  explicit Timers(std::int64_t start_us) : start_us_(start_us) {}
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;
  ~Timers();
  // After `delay` seconds (clamped to a day; not finite: at once) calls `fire` once with the time.
  void start(double delay, std::function<void(double now)> fire);

 private:
  std::int64_t start_us_;
  const std::int64_t* firing_due_ = nullptr;  // the due time of the timer firing now, if any
  TickLog log_;  // outlives the timers, which write to it
  std::set<void*> pending_;
};

// Runs GTK's main loop until it is quit, or until SIGTERM, SIGINT or SIGHUP asks it to end.
void run_gtk_loop();

// The folder the tray's icons are in: beside the program in the build tree, or the installed
// pixmaps folder; empty when neither has them.
std::string icon_folder();

}  // namespace linux_desktop
