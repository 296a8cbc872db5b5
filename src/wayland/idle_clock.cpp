#include "wayland/idle_clock.hpp"

#include <algorithm>

namespace wayland_desktop {

void IdleClock::idled(double threshold, double now) {
  // The first watch to speak after input dates it; a longer one only says the same again.
  if (idle_) return;
  last_ = std::max(last_, now - threshold);
  idle_ = true;
}

void IdleClock::resumed(double now) {
  last_ = now;
  idle_ = false;
}

double IdleClock::seconds_since(double now) const {
  if (!idle_) return 0;
  return std::max(0.0, now - last_);
}

}  // namespace wayland_desktop
