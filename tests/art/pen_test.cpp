// The pen: how it bends shapes by lean and sway, and how its paint reaches the pixels.

#include "art/pen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "art/canvas.hpp"
#include "probe.hpp"

namespace art {
namespace {

// A pen over a whole bear picture at one pixel per unit.
struct PenTest : ::testing::Test {
  Canvas canvas = *Canvas::create({250, 226});
  Pen pen{canvas, Affine().translate(20, 14)};
};

Path dot_at(float y) {
  Path p;
  p.move_to({100, y});
  return p;
}

TEST_F(PenTest, PlaceWithoutLeanOrSwayOnlyTransforms) {
  Path p;
  p.move_to({1, 2});
  p.quad_to({3, 4}, {5, 6});
  p.close();
  EXPECT_EQ(to_text(pen.place(p, Affine().scale(2, 2).translate(10, 0))), "M 12,4 Q 16,8 20,12 Z");
}

TEST_F(PenTest, PlaceBendsByHeight) {
  struct Case {
    const char* name;
    Affine lean;
    float sway;
    bool rigid;
    float y;
    Point moved_by;
  };
  const Affine up = Affine().translate(0, -10);
  const std::vector<Case> cases = {
      {"the chest follows the lean", up, 0, false, 100, {0, -10}},
      {"halfway down the blend", up, 0, false, 158, {0, -5}},
      {"the feet stay planted", up, 0, false, 200, {0, 0}},
      {"sway peaks mid-torso", {}, 6, false, 149, {6, 0}},
      {"no sway above the torso band", {}, 6, false, 90, {0, 0}},
      {"no sway below it", {}, 6, false, 210, {0, 0}},
      {"rigid follows the lean in full", up, 6, true, 200, {0, -10}},
      {"rigid ignores sway", up, 6, true, 149, {0, -10}},
  };
  for (const Case& c : cases) {
    pen.lean = c.lean;
    pen.sway = c.sway;
    pen.rigid = c.rigid;
    const Point got = pen.place(dot_at(c.y)).points[0];
    EXPECT_NEAR(got.x - 100, c.moved_by.x, 1e-4) << c.name;
    EXPECT_NEAR(got.y - c.y, c.moved_by.y, 1e-4) << c.name;
  }
}

TEST_F(PenTest, FurGlowsNearTheFaceAndIsPlainFurAwayFromIt) {
  const Palette palette = palette_for(false);
  pen.fur(palette, polyline(std::vector<Point>{{-20, -14}, {230, -14}, {230, 212}, {-20, 212}},
                            Ends::Closed));
  const Pixels pixels = canvas.take_pixels();
  EXPECT_TRUE(testing::shows(pixels, 90 + 20, 80 + 14, palette.fur_glow));
  EXPECT_TRUE(testing::shows(pixels, 90 + 20, 200 + 14, palette.fur_main));
}

TEST(Canvas, LeavesAsPremultipliedRgbaRows) {
  Canvas canvas = *Canvas::create({3, 2});
  Pen pen(canvas, Affine());
  pen.fill(polyline(std::vector<Point>{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, Ends::Closed),
           {1, 0.5f, 0, 0.5f});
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
  Pen pen(canvas, Affine());
  EXPECT_DEATH(pen.place(dot_at(std::numeric_limits<float>::infinity())), "finite path");
  EXPECT_DEATH(pen.place(dot_at(1), Affine().scale(std::numeric_limits<double>::quiet_NaN(), 1)),
               "finite path");
}

}  // namespace
}  // namespace art
