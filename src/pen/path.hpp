#pragma once
// Vector paths in 32-bit float points: move, line, quadratic, cubic and close verbs. The pen bends
// them point by point before handing them to Cairo, so they are kept as plain data here.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pen/geometry.hpp"

namespace pen {

enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };

// How many points a verb carries: 1, 1, 2, 3 and 0.
constexpr int points_of(Verb verb) {
  constexpr int kCounts[] = {1, 1, 2, 3, 0};
  return kCounts[static_cast<int>(verb)];
}

struct Path {
  std::vector<Verb> verbs;
  std::vector<Point> points;  // the verbs' points in order, controls before end points

  void move_to(Point p);
  void line_to(Point p);
  void quad_to(Point control, Point p);
  void cubic_to(Point c1, Point c2, Point p);
  void close();
  // Appends every verb of `other`, which starts its own sub-paths.
  void append(const Path& other);
  friend bool operator==(const Path&, const Path&) = default;
};

// A text form such as "M 10,10 L 20,20 Q 30,30 40,40 C 50,50 60,60 10,10 Z", numbers to three
// decimals without trailing zeros.
std::string to_text(const Path& path);

// The closed ellipse with centre `c` and radii a (along x) and b (along y), as four cubic arcs
// starting at (c.x + a, c.y); both radii must be positive.
Path ellipse(Point c, float a, float b);
// The circle with centre `c` and radius r > 0.
Path circle(Point c, float r);
// The ellipse inscribed in the rectangle from (x, y) of the given width and height (both > 0).
Path oval(float x, float y, float width, float height);

enum class Ends : std::uint8_t { Open, Closed };
// Straight segments through the points, closed back to the first when `ends` is Closed.
Path polyline(std::span<const Point> points, Ends ends);

}  // namespace pen
