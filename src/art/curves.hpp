#pragma once
// Smooth curves through point tables: uniform Catmull-Rom splines written as cubic Béziers, so
// every outline passes exactly through the points listed for it.

#include <span>
#include <vector>

#include "art/geometry.hpp"
#include "art/path.hpp"

namespace art {

// An open curve through at least two points; the end points act as their own neighbours, so two
// points give a straight cubic.
Path smooth_open(std::span<const Point> points);
// A closed loop through at least three points, the last segment returning to the first point.
Path smooth_closed(std::span<const Point> points);

// The points mirrored across the centre line (x → 210 − x), in the same order.
std::vector<Point> mirrored(std::span<const Point> points);

}  // namespace art
