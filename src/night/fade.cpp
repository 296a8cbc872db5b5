#include "night/fade.hpp"

#include <algorithm>
#include <cmath>

namespace night {

double fade(double darkness, Sky sky, double dt) {
  // A clock that stood still or jumped back must not move the darkness, nor make the clamp's
  // bounds cross.
  if (!(dt > 0) || !std::isfinite(dt)) return darkness;
  return darkness + std::clamp(target(sky) - darkness, -dt / kLightenSeconds, dt / kDarkenSeconds);
}

Shades shades(double darkness) {
  return {static_cast<float>(darkness), static_cast<float>(kVeilShare * darkness)};
}

}  // namespace night
