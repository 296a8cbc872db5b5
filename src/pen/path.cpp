/*
 * Stores a path as two parallel lists, verbs and points, where each verb owns the next
 * points_of(verb) points. Readers walk the verbs with a running point index, so each method that
 * adds a verb must add exactly its points. The shape functions build on these methods, and to_text
 * reads the lists back.
 */
#include "pen/path.hpp"

#include <cmath>
#include <cstdio>

#include "pen/stop.hpp"

namespace pen {

void Path::move_to(Point p) {
  verbs.push_back(Verb::Move);
  points.push_back(p);
}

void Path::line_to(Point p) {
  verbs.push_back(Verb::Line);
  points.push_back(p);
}

void Path::quad_to(Point control, Point p) {
  verbs.push_back(Verb::Quad);
  points.insert(points.end(), {control, p});
}

void Path::cubic_to(Point c1, Point c2, Point p) {
  verbs.push_back(Verb::Cubic);
  points.insert(points.end(), {c1, c2, p});
}

void Path::close() { verbs.push_back(Verb::Close); }

void Path::append(const Path& other) {
  verbs.insert(verbs.end(), other.verbs.begin(), other.verbs.end());
  points.insert(points.end(), other.points.begin(), other.points.end());
}

namespace {

// Rounds first so that a tiny negative such as -0.0004 becomes zero and prints as "0", not "-0".
std::string number(float v) {
  char buf[32];
  const double rounded = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
  std::snprintf(buf, sizeof buf, "%.3f", rounded == 0 ? 0.0 : rounded);
  std::string s(buf);
  while (s.back() == '0') s.pop_back();
  // The point ends the stripping of zeros, so 10.000 becomes "10." and then "10", keeping the zero
  // of the whole number.
  if (s.back() == '.') s.pop_back();
  return s;
}

// Indexed by Verb, so the order must match the enum.
constexpr char kLetters[] = {'M', 'L', 'Q', 'C', 'Z'};

}  // namespace

std::string to_text(const Path& path) {
  std::string out;
  std::size_t next = 0;
  for (Verb verb : path.verbs) {
    if (!out.empty()) out += ' ';
    out += kLetters[static_cast<int>(verb)];
    for (int i = 0; i < points_of(verb); ++i) {
      const Point p = path.points[next++];
      out += ' ' + number(p.x) + ',' + number(p.y);
    }
  }
  return out;
}

Path ellipse(Point c, float a, float b) {
  // Written as a negation so that NaN radii stop too.
  if (!(a > 0 && b > 0)) stop("ellipse size");
  // The usual four-arc approximation: control arms of 0.5523 of each radius.
  constexpr float kArm = 0.5522847498f;
  const float ka = a * kArm, kb = b * kArm;
  Path p;
  p.move_to({c.x + a, c.y});
  p.cubic_to({c.x + a, c.y + kb}, {c.x + ka, c.y + b}, {c.x, c.y + b});
  p.cubic_to({c.x - ka, c.y + b}, {c.x - a, c.y + kb}, {c.x - a, c.y});
  p.cubic_to({c.x - a, c.y - kb}, {c.x - ka, c.y - b}, {c.x, c.y - b});
  // Ends exactly on the starting point, so the close adds no visible edge.
  p.cubic_to({c.x + ka, c.y - b}, {c.x + a, c.y - kb}, {c.x + a, c.y});
  p.close();
  return p;
}

Path circle(Point c, float r) { return ellipse(c, r, r); }

Path oval(float x, float y, float width, float height) {
  // For example, oval(10, 20, 40, 30) has centre (30, 35) and radii 20 and 15.
  return ellipse({x + width / 2, y + height / 2}, width / 2, height / 2);
}

Path polyline(std::span<const Point> points, Ends ends) {
  Path p;
  // No points give an empty path, which spares points[0]; one point gives a lone move.
  if (points.empty()) return p;
  p.move_to(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) p.line_to(points[i]);
  if (ends == Ends::Closed) p.close();
  return p;
}

}  // namespace pen
