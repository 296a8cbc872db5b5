// The bear's pen: how it bends shapes by lean and sway, and its fur.

#include "art/pen.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../pen/probe.hpp"
#include "art/palette.hpp"

namespace art {
namespace {

// A pen over a whole bear picture at one pixel per unit.
struct PenTest : ::testing::Test {
  // The canvas must be declared before the pen, which is built on it. With the offset of 20, 14 it
  // shows x from −20 to 230 and y from −14 to 212.
  Canvas canvas = *Canvas::create({250, 226});
  Pen pen{canvas, Affine().translate(20, 14)};
};

Path dot_at(float y) {
  Path p;
  p.move_to({100, y});
  return p;
}

// The scale applies first, then the shift: (1, 2) becomes (2, 4) and then (12, 4). The fixture's
// own offset of 20, 14 does not appear, because `place` answers in the bear's units.
TEST_F(PenTest, PlaceWithoutLeanOrSwayOnlyTransforms) {
  Path p;
  p.move_to({1, 2});
  p.quad_to({3, 4}, {5, 6});
  p.close();
  EXPECT_EQ(to_text(pen.place(p, Affine().scale(2, 2).translate(10, 0))), "M 12,4 Q 16,8 20,12 Z");
}

// The lean holds in full at the chest and fades to nothing at the feet, with half of it left at y
// = 158: 5 of the 10 units. Sway works only in a band around y = 149. A rigid pen skips both rules
// and moves everything by the whole lean.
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
    // All three fields are set for each case, since the cases share one pen and would otherwise
    // inherit the last one's bend.
    pen.lean = c.lean;
    pen.sway = c.sway;
    pen.rigid = c.rigid;
    const Point got = pen.place(dot_at(c.y)).points[0];
    EXPECT_NEAR(got.x - 100, c.moved_by.x, 1e-4) << c.name;
    EXPECT_NEAR(got.y - c.y, c.moved_by.y, 1e-4) << c.name;
  }
}

TEST_F(PenTest, FillsThroughTheBendToo) {
  // What the pen fills is what it places: a bent square lands where `place` puts it.
  pen.lean = Affine().translate(0, -40);
  const Path square =
      polyline(std::vector<Point>{{90, 60}, {110, 60}, {110, 80}, {90, 80}}, Ends::Closed);
  // The square is high enough to take the full lean, so its centre moves from y = 70 to 30. The
  // old place must stay transparent, or the fill would have ignored the bend.
  pen.fill(square, rgb8(255, 0, 0));
  const Pixels pixels = canvas.take_pixels();
  EXPECT_TRUE(pen::testing::shows(pixels, 100 + 20, 30 + 14, rgb8(255, 0, 0)));
  EXPECT_EQ(pixel_at(pixels, 100 + 20, 70 + 14)[3], 0);
}

TEST_F(PenTest, FurGlowsNearTheFaceAndIsPlainFurAwayFromIt) {
  const Palette palette = palette_for(false);
  // This rectangle covers the canvas exactly, so both sampled points lie inside the fur and differ
  // only in their distance from the face.
  pen.fur(palette, polyline(std::vector<Point>{{-20, -14}, {230, -14}, {230, 212}, {-20, 212}},
                            Ends::Closed));
  const Pixels pixels = canvas.take_pixels();
  EXPECT_TRUE(pen::testing::shows(pixels, 90 + 20, 80 + 14, palette.fur_glow));
  EXPECT_TRUE(pen::testing::shows(pixels, 90 + 20, 200 + 14, palette.fur_main));
}

TEST(PenDeath, NonFiniteShapesStopBeforeBending) {
  Canvas canvas = *Canvas::create({4, 4});
  Pen pen(canvas, Affine());
  // A sway gives `place` some bending to do, so the check has to stop the infinite point before
  // that.
  pen.sway = 3;
  EXPECT_DEATH(pen.place(dot_at(std::numeric_limits<float>::infinity())), "finite path");
}

}  // namespace
}  // namespace art
