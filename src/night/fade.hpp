#pragma once
// The darkness of one screen follows its sky: slowly into the night, quickly back to the day.

#include "night/sky.hpp"

namespace night {

// Seconds a screen takes to turn fully dark, and to turn light again.
inline constexpr double kDarkenSeconds = 3;
inline constexpr double kLightenSeconds = 0.33;
// How much of the bears' brightness the veil over them takes away at full darkness.
inline constexpr double kVeilShare = 0.4;

// The darkness (0 to 1) the screen heads for under `sky`.
constexpr double target(Sky sky) { return sky == Sky::Day ? 0 : 1; }

// `darkness` moved towards the target of `sky` by at most `dt` seconds' worth (a negative or
// not finite `dt` moves nothing).
double fade(double darkness, Sky sky, double dt);

// The opacities of the black layers under and over the bears for `darkness`.
struct Shades {
  float shade = 0;
  float veil = 0;
  friend bool operator==(const Shades&, const Shades&) = default;
};
Shades shades(double darkness);

}  // namespace night
