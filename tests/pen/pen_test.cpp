// The pen: placing shapes, and how its paint reaches the canvas's pixels.

#include "pen/pen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "pen/canvas.hpp"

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

TEST(PenDeath, NonFiniteShapesStop) {
  Canvas canvas = *Canvas::create({4, 4});
  const Pen pen(canvas, Affine());
  EXPECT_DEATH(pen.place(dot_at(std::numeric_limits<float>::infinity())), "finite path");
  EXPECT_DEATH(pen.place(dot_at(1), Affine().scale(std::numeric_limits<double>::quiet_NaN(), 1)),
               "finite path");
}

}  // namespace
}  // namespace pen
