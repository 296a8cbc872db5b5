#pragma once
// Points and affine transforms of the drawing spaces. Transforms are Cairo matrices, built step
// by step: each method returns the transform followed by one more step.

#include <cairo.h>

namespace pen {

struct Point {
  float x = 0, y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
constexpr Point operator/(Point a, float s) { return {a.x / s, a.y / s}; }

// x' = sx·x + kx·y + tx, y' = ky·x + sy·y + ty; the default is the identity.
class Affine {
 public:
  Affine();
  static Affine from(double sx, double kx, double ky, double sy, double tx, double ty);

  // This transform, then a translation by (x, y).
  Affine translate(double x, double y) const;
  // This transform, then a scale by (sx, sy) about the origin.
  Affine scale(double sx, double sy) const;
  // This transform, then a rotation by `degrees` (x' = x cos − y sin, y' = x sin + y cos), which
  // turns clockwise on a y-down picture.
  Affine rotate(double degrees) const;
  // This transform, then `next`.
  Affine then(const Affine& next) const;

  // The point mapped by the transform (computed in doubles, returned as floats).
  Point apply(Point p) const;
  // True when all six numbers are exactly those of the identity.
  bool is_identity() const;
  const cairo_matrix_t& matrix() const { return m_; }

 private:
  cairo_matrix_t m_;
};

}  // namespace pen
