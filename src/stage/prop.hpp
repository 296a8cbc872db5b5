#pragma once
// Props and fireflies: things on the stage besides the bears. A prop flies, pops in, spins and
// vanishes by its age alone.

#include <cstdint>
#include <optional>

#include "stage/picture.hpp"

namespace stage {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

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
  std::uint32_t id = 0;             // 0 none, 1..4 candies, 100 bush, 101 sprout, 110..116 berries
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
