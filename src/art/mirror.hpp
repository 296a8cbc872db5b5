#pragma once
// The bear is drawn from its left side: the right side is the left mirrored across the bear's
// centre line, x = 105.

#include <span>
#include <vector>

#include "art/pen.hpp"

namespace art {

// The mirror image across the bear's centre line: x → 210 − x.
constexpr Point mirror(Point p) { return {210 - p.x, p.y}; }

// The points mirrored across the centre line, in the same order.
std::vector<Point> mirrored(std::span<const Point> points);

}  // namespace art
