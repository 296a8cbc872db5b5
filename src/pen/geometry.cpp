/*
 * Builds each transform by multiplying Cairo matrices: translate, scale and rotate make a one-step
 * matrix and pass it to then, which leaves the original unchanged.
 */
#include "pen/geometry.hpp"

#include <numbers>

namespace pen {

Affine::Affine() { cairo_matrix_init_identity(&m_); }

Affine Affine::from(double sx, double kx, double ky, double sy, double tx, double ty) {
  Affine a;
  // Cairo takes the matrix column by column, so ky goes before kx.
  cairo_matrix_init(&a.m_, sx, ky, kx, sy, tx, ty);
  return a;
}

Affine Affine::then(const Affine& next) const {
  Affine out;
  // Cairo's product applies its first factor first.
  cairo_matrix_multiply(&out.m_, &m_, &next.m_);
  return out;
}

Affine Affine::translate(double x, double y) const {
  Affine step;
  cairo_matrix_init_translate(&step.m_, x, y);
  return then(step);
}

Affine Affine::scale(double sx, double sy) const {
  Affine step;
  cairo_matrix_init_scale(&step.m_, sx, sy);
  // Steps act in call order: after translate(10, 0), scale(2, 2) sends x = 1 to 22, not 12.
  return then(step);
}

Affine Affine::rotate(double degrees) const {
  Affine step;
  cairo_matrix_init_rotate(&step.m_, degrees * std::numbers::pi / 180.0);
  return then(step);
}

Point Affine::apply(Point p) const {
  double x = p.x, y = p.y;
  cairo_matrix_transform_point(&m_, &x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
}

bool Affine::is_identity() const {
  // The comparison is exact, so rotating by 360 degrees does not count as the identity: the sine
  // of the rounded angle is not quite zero.
  return m_.xx == 1 && m_.yx == 0 && m_.xy == 0 && m_.yy == 1 && m_.x0 == 0 && m_.y0 == 0;
}

}  // namespace pen
