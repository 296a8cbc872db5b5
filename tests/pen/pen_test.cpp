// The pen: placing shapes, and how its paint reaches the canvas's pixels.

#include "pen/pen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

#include "pen/canvas.hpp"
#include "pen/painted.hpp"

namespace pen {
namespace {

Path dot_at(float y) {
  Path p;
  p.move_to({100, y});
  return p;
}

TEST(Canvas, LeavesAsPremultipliedRgbaRows) {
  Canvas canvas = *Canvas::create({3, 2});
  const Pen pen(canvas, Affine());
  pen.fill(polyline(std::vector<Point>{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, Ends::Closed),
           Colour{1, 0.5f, 0, 0.5f});
  const Pixels pixels = canvas.take_pixels();
  ASSERT_EQ(pixels.rgba.size(), 3u * 2 * 4);
  const auto px = pixel_at(pixels, 1, 0);
  EXPECT_NEAR(px[0], 128, 1);
  EXPECT_NEAR(px[1], 64, 1);
  EXPECT_EQ(px[2], 0);
  EXPECT_NEAR(px[3], 128, 1);
  EXPECT_EQ(pixel_at(pixels, 1, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel_at(pixels, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

// Two overlapping polygons filled with `gradient`, by the pen or by Cairo with the gradient itself.
Pixels gradient_fills(const Gradient& gradient, const Affine& to_pixels, Extent extent,
                      bool by_pen) {
  const std::vector<std::vector<Point>> shapes = {{{10, 5}, {170, 30}, {120, 190}, {5, 150}},
                                                  {{60, 60}, {200, 80}, {90, 210}}};
  Canvas canvas = *Canvas::create(extent);
  const Pen pen(canvas, to_pixels);
  for (const std::vector<Point>& shape : shapes) {
    if (by_pen) {
      pen.fill(polyline(shape, Ends::Closed), gradient);
      continue;
    }
    cairo_t* cr = canvas.context();
    cairo_set_matrix(cr, &to_pixels.matrix());
    cairo_new_path(cr);
    for (const Point& p : shape) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    set_gradient(cr, gradient);
    cairo_fill(cr);
  }
  return canvas.take_pixels();
}

TEST(Pen, GradientFillsDrawCairosOwnGradient) {
  const Gradient fur{.start_centre = {90, 80},
                     .end_centre = {90, 80},
                     .end_radius = 105,
                     .start_colour = rgb8(230, 190, 140),
                     .end_colour = rgb8(150, 100, 60)};
  Gradient other = fur;
  other.start_colour = rgb8(250, 230, 240);
  other.end_centre = {120, 60};
  // In turn, so that each case follows one that painted a gradient the pen may still keep.
  const struct {
    Gradient gradient;
    Affine to_pixels;
    Extent extent;
  } cases[] = {
      {fur, Affine().translate(20, 14).scale(1.3, 1.3), {300, 320}},
      {other, Affine().translate(20, 14).scale(1.3, 1.3), {300, 320}},
      {fur, Affine().translate(20, 14).scale(0.6, 0.6), {300, 320}},
      {fur, Affine().translate(20, 14).scale(0.6, 0.6), {150, 160}},
      {fur, Affine().translate(20, 14).scale(1.3, 1.3), {300, 320}},
  };
  for (const auto& c : cases) {
    const Pixels by_pen = gradient_fills(c.gradient, c.to_pixels, c.extent, true);
    const Pixels by_cairo = gradient_fills(c.gradient, c.to_pixels, c.extent, false);
    ASSERT_EQ(by_pen.rgba.size(), by_cairo.rgba.size());
    // Cairo samples a gradient on a grid that depends on the shape's extent, so now and then a
    // byte rounds the other way; nothing more may differ.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < by_pen.rgba.size(); ++i) {
      const int d = std::abs(by_pen.rgba[i] - by_cairo.rgba[i]);
      ASSERT_LE(d, 1) << "byte " << i;
      differ += d != 0;
    }
    EXPECT_LE(differ, by_pen.rgba.size() / 10000);
  }
}

TEST(PenDeath, NonFiniteShapesStop) {
  Canvas canvas = *Canvas::create({4, 4});
  const Pen pen(canvas, Affine());
  EXPECT_DEATH(pen.place(dot_at(std::numeric_limits<float>::infinity())), "finite path");
  EXPECT_DEATH(pen.place(dot_at(1), Affine().scale(std::numeric_limits<double>::quiet_NaN(), 1)),
               "finite path");
}

}  // namespace
}  // namespace pen
