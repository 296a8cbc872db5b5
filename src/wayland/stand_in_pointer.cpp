#include "wayland/stand_in_pointer.hpp"

namespace wayland_desktop {

shell::Point StandInPointer::read(std::span<const shell::ScreenInfo> screens, bool input) {
  if (!input || screens.empty()) return at_;
  const std::uint64_t n = screens.size();
  const shell::Rect& f = screens[moves_ % n].frame;
  // Each round of the screens sits one point off the round before.
  const double nudge = static_cast<double>((moves_ / n) % 2);
  at_ = {f.x + f.width / 2 + nudge, f.y + f.height / 2};
  ++moves_;
  return at_;
}

}  // namespace wayland_desktop
