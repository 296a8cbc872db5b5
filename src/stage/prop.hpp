#pragma once
// Props and fireflies: things on the stage besides the bears. A prop flies, pops in, spins and
// vanishes by its age alone.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "stage/picture.hpp"

namespace stage {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The names cues give props to find them again: the candies in the order they were put down, the
// bush, its sprout and its seven berries. 0 names nothing.
inline constexpr std::uint32_t kNoId = 0;
inline constexpr std::uint32_t kFirstCandyId = 1;  // to 4
inline constexpr std::uint32_t kBushId = 100;
inline constexpr std::uint32_t kSproutId = 101;
inline constexpr std::uint32_t kFirstBerryId = 110;  // to 116
inline constexpr std::uint32_t kBerries = 7;

// The id of candy `i` (from 0) and of berry `i` (0 to 6).
constexpr std::uint32_t candy_id(std::size_t i) {
  return kFirstCandyId + static_cast<std::uint32_t>(i);
}
constexpr std::uint32_t berry_id(std::size_t i) {
  return kFirstBerryId + static_cast<std::uint32_t>(i);
}
// True for the ids of the bush's berries.
constexpr bool is_berry_id(std::uint32_t id) {
  return id >= kFirstBerryId && id < kFirstBerryId + kBerries;
}

struct Prop {
  std::optional<double> fade_at{};  // age at which it starts to vanish; removed 0.3 s later
  Point from{}, to{};               // its flight, in points
  double travel = 0;                // flight time in seconds; 0 sits at `to` from the start
  double arc = 0;                   // height of a thrown flight's arc in points; 0 glides
  double scale = 0;                 // size multiplier of the picture
  double pop = 0;                   // seconds to pop in; 0 is at full size from the start
  double angle = 0;                 // initial rotation, degrees
  double spin = 0;                  // degrees per second
  double age = 0;                   // seconds since it appeared or was picked up
  std::uint32_t id = kNoId;         // a name for later cues, see above
  PropKind kind{};
  std::uint8_t layer = 0;  // 0 among the bears, 1 in front of them
};

// Where a prop is at its current age, in points.
Point position(const Prop& prop);
// Its size multiplier now: popping in, vanishing, never below 0.
double size(const Prop& prop);
// Its rotation now, degrees.
double angle(const Prop& prop);

// One of the lights that wander over the stage at Night Time.
struct Firefly {
  double x = 0, y = 0;
  double heading = 0;  // radians
  double phase = 0;    // 0 to 1 through its 4.5-second glow cycle
};

// u² (3 - 2u): an ease in and out over 0..1.
constexpr double smoothstep(double u) { return u * u * (3 - 2 * u); }

}  // namespace stage
