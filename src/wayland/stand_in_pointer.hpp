#pragma once
// Wayland tells a program nothing of the pointer's position, and input is known only per seat.
// The shell finds a screen in use by the pointer moving on it; this stand-in moves whenever the
// seat has seen input, visiting each screen's centre in turn (and never resting on the same
// spot twice running), so that input counts for every screen. Without input it stays put.

#include <cstdint>
#include <span>

#include "shell/platform.hpp"

namespace wayland_desktop {

class StandInPointer {
 public:
  // Where the pointer is taken to be: moved on when `input` (the seat saw input lately).
  shell::Point read(std::span<const shell::ScreenInfo> screens, bool input);

 private:
  // Off every screen until the first input: a report names no screen for it.
  shell::Point at_{-1e6, -1e6};
  std::uint64_t moves_ = 0;
};

}  // namespace wayland_desktop
