#pragma once
// A pointer left resting on a screen that has turned dark is moved once to its right edge, out of
// the bears' way, unless another screen lies there and would catch it.

#include <optional>
#include <span>

namespace night {

// A screen's frame in points, origin at the bottom left, y up.
struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
};

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// How near, in points, another screen may come to the parking spot before parking is given up.
inline constexpr double kNeighbourReach = 60;

// The parking spot of the pointer on `screen`, in its own points (y up): just inside its right
// edge, 10 % to 40 % of the way up by `draw` (uniform in [0, 1)); none when one of `others`
// comes within 60 points of the edge there.
std::optional<Point> parking_spot(const Frame& screen, std::span<const Frame> others, double draw);

}  // namespace night
