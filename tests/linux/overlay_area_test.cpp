// How much of an overlay window its native surface covers.

#include "linux/overlay_area.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace linux_desktop {
namespace {

// A 1280 × 720 window with one sprite `side` points square whose box starts at (x, y) from the
// top left.
Scene scene_with_sprite(double x, double y, double side = 100) {
  Scene scene;
  scene.size = {1280, 720};
  Sprite s;
  s.layer = 1;
  s.image = 1;
  s.image_width = s.image_height = 100;
  s.bounds = {side, side};
  s.anchor = {0, 0};
  s.position = {x, 720 - y - side};  // the shell's y runs up from the bottom
  scene.sprites.push_back(s);
  return scene;
}

bool holds(const Box& outer, const Box& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

TEST(OverlayArea, CoversTheSpritesWithRoomOnAGridAndKeepsItWhileTheyStayInside) {
  const Scene first = scene_with_sprite(500, 300);
  const Box area = overlay_area(first, {});
  EXPECT_TRUE(holds(area, {500, 300, 600, 400}));
  EXPECT_LT(long{area.x1 - area.x0} * (area.y1 - area.y0), 1280L * 720 / 4);
  EXPECT_EQ(area.x0 % 128, 0);
  EXPECT_EQ(area.y0 % 128, 0);
  // A few points further the sprite is still inside: the surface stays as it is.
  EXPECT_EQ(overlay_area(scene_with_sprite(505, 302), area), area);
  // Past its edge the surface follows.
  const Box moved = overlay_area(scene_with_sprite(800, 300), area);
  EXPECT_NE(moved, area);
  EXPECT_TRUE(holds(moved, {800, 300, 900, 400}));
}

// A surface dear to resize (an X window the compositor takes up anew at each size) keeps its
// size as it follows the sprites, even to the window's edges, and grows only when they need it.
TEST(OverlayArea, FollowingByMovingKeepsTheSizeAndGrowsOnlyWhenTheSpritesNeedIt) {
  const Box whole{0, 0, 1280, 720};
  Box area = overlay_area(scene_with_sprite(500, 300), {}, Follow::Move);
  const int w = area.x1 - area.x0, h = area.y1 - area.y0;
  // A walk across the window and back, a few points a frame, as a bear goes.
  std::vector<int> walk;
  for (int x = 500; x <= 1180; x += 4) walk.push_back(x);
  for (int x = 1180; x >= 0; x -= 4) walk.push_back(x);
  std::size_t moves = 0;
  for (const int x : walk) {
    const Box next = overlay_area(scene_with_sprite(x, 300), area, Follow::Move);
    ASSERT_TRUE(holds(next, {x, 300, x + 100, 400})) << x;
    ASSERT_TRUE(holds(whole, next)) << x;
    ASSERT_EQ(next.x1 - next.x0, w) << x;
    ASSERT_EQ(next.y1 - next.y0, h) << x;
    moves += next != area;
    area = next;
  }
  // Moves are rare: the box leaves room ahead of the sprite whichever way it walks.
  EXPECT_LT(moves, walk.size() / 20);
  // A sprite that outgrows the box makes it bigger.
  const Box grown = overlay_area(scene_with_sprite(300, 200, 400), area, Follow::Move);
  EXPECT_TRUE(holds(grown, {300, 200, 700, 600}));
  EXPECT_GT(grown.x1 - grown.x0, w);
}

TEST(OverlayArea, ABoxMuchBiggerThanNeededShrinksAndOneNeverLeavesTheWindow) {
  const Box whole{0, 0, 1280, 720};
  const Box shrunk = overlay_area(scene_with_sprite(20, 20), whole);
  EXPECT_NE(shrunk, whole);
  EXPECT_TRUE(holds(whole, shrunk));
  EXPECT_TRUE(holds(shrunk, {20, 20, 120, 120}));
  const Box corner = overlay_area(scene_with_sprite(1250, 700), {});
  EXPECT_TRUE(holds(whole, corner));
  EXPECT_TRUE(holds(corner, {1250, 700, 1280, 720}));
}

TEST(OverlayArea, WholeWindowWhileSomethingFillsItAndKeptWhenNothingShows) {
  const Box whole{0, 0, 1280, 720};
  Scene black = scene_with_sprite(10, 10);
  black.fill = shell::WindowFill::Black;
  EXPECT_EQ(overlay_area(black, {}), whole);
  Scene shaded = scene_with_sprite(10, 10);
  shaded.shade = Sheet{{0, 0, 1280, 720}, 0.5f};
  EXPECT_EQ(overlay_area(shaded, {}), whole);
  // A veil made but not yet shown fills nothing.
  Scene veiled = scene_with_sprite(10, 10);
  veiled.veil = Sheet{{0, 0, 1280, 720}, 0};
  EXPECT_NE(overlay_area(veiled, {}), whole);

  Scene empty;
  empty.size = {1280, 720};
  const Box kept{128, 128, 384, 384};
  EXPECT_EQ(overlay_area(empty, kept), kept);
  EXPECT_FALSE(overlay_area(empty, {}).empty());
}

}  // namespace
}  // namespace linux_desktop
