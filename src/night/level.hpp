#pragma once
// How long the whole Mac has gone unused decides how dark every watched screen gets.

#include <cstdint>
#include <optional>

#include "night/sky.hpp"

namespace night {

// Whether the level may go past `Night`: the Saver edition's nights never turn `Deep`.
enum class Depth : std::uint8_t { Deep, NightOnly };

// Seconds of `Night` before the level turns `Deep`.
inline constexpr double kDeepAfter = 1500;

// What the level remembers between input checks; times are seconds on the shell's clock.
struct Watch {
  double last_active = 0;             // the last moment the Mac counted as in use
  std::optional<double> night_since;  // when the current night began
};

// The Mac's level at `now`, given whether a full-screen video plays anywhere and the seconds
// since any input (`mac_idle`; not finite or negative means in use); `delay` is the Night Time
// delay in seconds, none when Night Time is off. Updates `watch`.
Sky level(Watch& watch, bool any_video, double mac_idle, double now, std::optional<double> delay,
          Depth depth);

}  // namespace night
