#pragma once
// Smooth curves through point tables: uniform Catmull-Rom splines written as cubic Béziers, so
// every outline passes exactly through the points listed for it.

#include <span>

#include "pen/geometry.hpp"
#include "pen/path.hpp"

namespace pen {

// An open curve through at least two points; the end points act as their own neighbours, so two
// points give a straight cubic.
Path smooth_open(std::span<const Point> points);
// A closed loop through at least three points, the last segment returning to the first point.
Path smooth_closed(std::span<const Point> points);

}  // namespace pen
