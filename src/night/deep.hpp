#pragma once
// In the deep of the night the bears stay home and only visit now and then.

#include <cstdint>

namespace night {

// What a screen's bears do at a Deep-night check.
enum class Visit : std::uint8_t { Wait, GoHome, ComeOut };

// Seconds from the start of Deep until the first visit; the length of a visit; and the range of
// the pause between visits.
inline constexpr double kFirstVisitAfter = 120;
inline constexpr double kVisitSeconds = 40;
inline constexpr double kShortestPause = 120;
inline constexpr double kPauseSpread = 180;

// Whether the bears go home, come out or wait at `now`, with the next change due at `next` and
// `bears_out` telling whether any are on the screen.
constexpr Visit visit(double now, double next, bool bears_out) {
  if (!(now >= next)) return Visit::Wait;
  return bears_out ? Visit::GoHome : Visit::ComeOut;
}

// When the next visit begins, for bears sent home at `now`; `draw` is uniform in [0, 1).
constexpr double next_after_home(double now, double draw) {
  return now + kShortestPause + kPauseSpread * draw;
}

// When a visit that begins at `now` ends.
constexpr double next_after_out(double now) { return now + kVisitSeconds; }

}  // namespace night
