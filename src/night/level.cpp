#include "night/level.hpp"

#include <algorithm>
#include <cmath>

namespace night {

Sky level(Watch& watch, bool any_video, double mac_idle, double now, std::optional<double> delay,
          Depth depth) {
  // A reading that makes no sense is taken as someone at the Mac: better awake than dark.
  if (any_video || !(std::isfinite(mac_idle) && mac_idle >= 0)) {
    watch.last_active = now;
    watch.night_since.reset();
    return Sky::Day;
  }
  if (!delay || !(std::min(mac_idle, now - watch.last_active) >= *delay)) {
    watch.night_since.reset();
    return Sky::Day;
  }
  if (!watch.night_since) watch.night_since = now;
  const bool deep = now - *watch.night_since >= kDeepAfter && depth == Depth::Deep;
  return deep ? Sky::Deep : Sky::Night;
}

}  // namespace night
