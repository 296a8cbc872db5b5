/*
 * Copies the points and reflects each copy, leaving the caller's table unchanged.
 */
#include "art/mirror.hpp"

namespace art {

std::vector<Point> mirrored(std::span<const Point> points) {
  std::vector<Point> out(points.begin(), points.end());
  for (Point& p : out) p = mirror(p);
  return out;
}

}  // namespace art
