#pragma once
// Night Time on one display: following the Mac's sky, the Deep visits, the darkness fade and the
// parked pointer.

#include "night/sky.hpp"
#include "shell/display.hpp"
#include "shell/platform.hpp"

namespace shell {

// Whether bears come out on displays that go idle by day.
enum class IdleBears : std::uint8_t { Off, On };

// Brings `display` under the Mac's `sky` at `now`: a Day without idle bears takes everything
// down; Night darkens and brings the bears out among fireflies; Deep sends them home.
void apply_sky(Display& display, night::Sky sky, IdleBears idle_bears, double now);

// In the deep of the night, sends the bears home or out when their visit is due at `now`.
void deep_visits(Display& display, double now);

// Moves the darkness by `dt` seconds towards its sky's target and shows it on the glass; returns
// whether it was still moving before this step.
bool fade(Display& display, double dt);

// Parks a `pointer` resting on a fully dark display at its right edge, once a night, unless a
// summon holds or another screen lies within reach of the spot.
void park_pointer(Display& display, Point pointer, double now);

}  // namespace shell
