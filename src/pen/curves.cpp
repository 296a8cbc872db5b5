/*
 * Draws a smooth curve through every given point, one cubic per gap; open and closed curves differ
 * in the neighbours their end segments take.
 */
#include "pen/curves.hpp"

#include <algorithm>
#include <cstddef>

#include "pen/stop.hpp"

namespace pen {

namespace {

// The segment from b to c of a Catmull-Rom spline whose neighbours are a and d.
void add_segment(Path& path, Point a, Point b, Point c, Point d) {
  // The tangent at b is (c - a) / 2 and a Bézier handle is a third of that, hence the 6.
  path.cubic_to(b + (c - a) / 6, c - (d - b) / 6, c);
}

}  // namespace

Path smooth_open(std::span<const Point> points) {
  if (points.size() < 2) stop("curve points");
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(points.size()) - 1;
  // Signed, because i - 1 starts at -1; each end point doubles as its own missing neighbour.
  const auto at = [&](std::ptrdiff_t i) { return points[std::clamp<std::ptrdiff_t>(i, 0, last)]; };
  Path path;
  path.move_to(points[0]);
  for (std::ptrdiff_t i = 0; i < last; ++i)
    add_segment(path, at(i - 1), at(i), at(i + 1), at(i + 2));
  return path;
}

Path smooth_closed(std::span<const Point> points) {
  if (points.size() < 3) stop("curve points");
  const std::size_t n = points.size();
  const auto at = [&](std::size_t i) { return points[i % n]; };
  Path path;
  path.move_to(points[0]);
  // Adding n keeps the unsigned index from wrapping: of 4 points, i = 0 takes point 3 before it.
  for (std::size_t i = 0; i < n; ++i) add_segment(path, at(i + n - 1), at(i), at(i + 1), at(i + 2));
  path.close();
  return path;
}

}  // namespace pen
