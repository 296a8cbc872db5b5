/*
 * Paints the head from back to front in one frame whose origin is the head's centre, so tilt and
 * body transform carry all parts together. The ears come first because the head shape covers their
 * inner edges; the top outline, the face and the bow then go over the fur. Reordering these calls
 * would hide parts.
 */
#include "art/head.hpp"

#include <array>
#include <vector>

#include "art/mirror.hpp"

namespace art {

Affine head_frame(float tilt, const Affine& transform) {
  // The turn comes first, while the centre is still at the origin; after the move it would swing
  // the head around the picture's corner.
  return Affine().rotate(tilt).translate(105, 82.8).then(transform);
}

namespace {

Point flip(Point p) { return {-p.x, p.y}; }

// One ear: the left one for side 1, its mirror image for side −1.
void ear(const Pen& pen, const Palette& palette, View view, const Affine& h, float side) {
  const auto at = [side](Point p) { return Point{p.x * side, p.y}; };
  // This patch of fur at the ear's root goes down before the round ear, so it cannot cover the
  // ear's outline.
  pen.fur(palette, ellipse(at({-32.76f, -12}), 6.5f, 8), h);
  const Path outer = circle(at({-36.4f, -23.7f}), 13.1f);
  pen.fur(palette, outer, h);
  pen.stroke(outer, palette.fur_shade, h, 2.2f);
  if (view == View::Front) pen.fill(circle(at({-34.58f, -22.9f}), 6.7f), palette.inner_ear, h);
}

// A little squarer than an ellipse: the control points sit at 0.6 of each half-size.
Path head_shape() {
  Path p;
  p.move_to({0, -32.8f});
  p.cubic_to({22.74f, -32.8f}, {37.9f, -19.68f}, {37.9f, 0});
  p.cubic_to({37.9f, 20.94f}, {22.74f, 34.9f}, {0, 34.9f});
  p.cubic_to({-22.74f, 34.9f}, {-37.9f, 20.94f}, {-37.9f, 0});
  p.cubic_to({-37.9f, -19.68f}, {-22.74f, -32.8f}, {0, -32.8f});
  p.close();
  return p;
}

// The outline over the top of the head only, following the head shape's upper arcs; cheeks and
// chin have none.
Path crown_line() {
  std::array<Point, 13> half;
  // Samples the head shape's upper left arc, with 1.8 = 3 × 0.6 from its control points, so both
  // must change together. Starting at t = 0.19 leaves out the side of the head: the line begins
  // near (−36.3, −10.5) and reaches the top, (0, −32.8), at t = 1.
  for (int i = 0; i <= 12; ++i) {
    const float t = 0.19f + static_cast<float>(i) * 0.81f / 12;
    const float u = 1 - t;
    const float x = u * u * u + 3 * u * u * t + 1.8f * u * t * t;
    const float y = 1.8f * u * u * t + 3 * u * t * t + t * t * t;
    half[static_cast<std::size_t>(i)] = {-37.9f * x, -32.8f * y};
  }
  std::vector<Point> points(half.begin(), half.end());
  // Starts at 11 because point 12 is the top, on the centre line, and would otherwise appear
  // twice.
  for (int i = 11; i >= 0; --i) points.push_back(flip(half[static_cast<std::size_t>(i)]));
  return smooth_open(points);
}

void bow(const Pen& pen, const Affine& h) {
  constexpr Colour kFill = rgb8(242, 127, 165);
  constexpr Colour kLine = rgb8(196, 80, 122);
  constexpr std::array<Point, 6> kWing{
      {{-1, 0}, {-7, -8.5}, {-15.5, -9}, {-17, 0}, {-15.5, 9}, {-7, 8.5}}};
  const Affine b = Affine().rotate(24).translate(31, -27).then(h);
  for (float side : {1.0f, -1.0f}) {
    std::array<Point, 6> wing = kWing;
    for (Point& p : wing) p.x *= side;
    const Path shape = smooth_closed(wing);
    pen.fill(shape, kFill, b);
    pen.stroke(shape, kLine, b, 1.8f);
    Path fold;
    fold.move_to({-5 * side, -1.5f});
    fold.line_to({-10 * side, -3});
    pen.stroke(fold, kLine, b, 1.4f);
  }
  // The knot is painted last to cover the wings' inner ends at x = ±1.
  const Path knot = ellipse({0, 0}, 4.6f, 5.2f);
  pen.fill(knot, kFill, b);
  pen.stroke(knot, kLine, b, 1.8f);
}

}  // namespace

void head(const Pen& pen, const Palette& palette, const Figure& figure, View view,
          const Affine& transform) {
  const Affine h = head_frame(figure.tilt, transform);
  ear(pen, palette, view, h, 1);
  ear(pen, palette, view, h, -1);
  pen.fur(palette, head_shape(), h);
  pen.stroke(crown_line(), palette.fur_shade, h, 2.2f);
  if (view == View::Front) face(pen, palette, figure, h);
  if (palette.little) bow(pen, h);
}

}  // namespace art
