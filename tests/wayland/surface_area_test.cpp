// How much of an overlay its layer surface covers.

#include "wayland/surface_area.hpp"

#include <gtest/gtest.h>

namespace wayland_desktop {
namespace {

using linux_desktop::Box;
using linux_desktop::Scene;
using linux_desktop::Sheet;
using linux_desktop::Sprite;

// A 1280 × 720 window with one 100 × 100 sprite whose box starts at (x, y) from the top left.
Scene scene_with_sprite(double x, double y) {
  Scene scene;
  scene.size = {1280, 720};
  Sprite s;
  s.layer = 1;
  s.image = 1;
  s.image_width = s.image_height = 100;
  s.bounds = {100, 100};
  s.anchor = {0, 0};
  s.position = {x, 720 - y - 100};  // the shell's y runs up from the bottom
  scene.sprites.push_back(s);
  return scene;
}

bool holds(const Box& outer, const Box& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

TEST(SurfaceArea, CoversTheSpritesWithRoomOnAGridAndKeepsItWhileTheyStayInside) {
  const Scene first = scene_with_sprite(500, 300);
  const Box area = surface_area(first, {});
  EXPECT_TRUE(holds(area, {500, 300, 600, 400}));
  EXPECT_LT(long{area.x1 - area.x0} * (area.y1 - area.y0), 1280L * 720 / 4);
  EXPECT_EQ(area.x0 % 128, 0);
  EXPECT_EQ(area.y0 % 128, 0);
  // A few points further the sprite is still inside: the surface stays as it is.
  EXPECT_EQ(surface_area(scene_with_sprite(505, 302), area), area);
  // Past its edge the surface follows.
  const Box moved = surface_area(scene_with_sprite(800, 300), area);
  EXPECT_NE(moved, area);
  EXPECT_TRUE(holds(moved, {800, 300, 900, 400}));
}

TEST(SurfaceArea, ABoxMuchBiggerThanNeededShrinksAndOneNeverLeavesTheWindow) {
  const Box whole{0, 0, 1280, 720};
  const Box shrunk = surface_area(scene_with_sprite(20, 20), whole);
  EXPECT_NE(shrunk, whole);
  EXPECT_TRUE(holds(whole, shrunk));
  EXPECT_TRUE(holds(shrunk, {20, 20, 120, 120}));
  const Box corner = surface_area(scene_with_sprite(1250, 700), {});
  EXPECT_TRUE(holds(whole, corner));
  EXPECT_TRUE(holds(corner, {1250, 700, 1280, 720}));
}

TEST(SurfaceArea, WholeWindowWhileSomethingFillsItAndKeptWhenNothingShows) {
  const Box whole{0, 0, 1280, 720};
  Scene black = scene_with_sprite(10, 10);
  black.fill = shell::WindowFill::Black;
  EXPECT_EQ(surface_area(black, {}), whole);
  Scene shaded = scene_with_sprite(10, 10);
  shaded.shade = Sheet{{0, 0, 1280, 720}, 0.5f};
  EXPECT_EQ(surface_area(shaded, {}), whole);
  // A veil made but not yet shown fills nothing.
  Scene veiled = scene_with_sprite(10, 10);
  veiled.veil = Sheet{{0, 0, 1280, 720}, 0};
  EXPECT_NE(surface_area(veiled, {}), whole);

  Scene empty;
  empty.size = {1280, 720};
  const Box kept{128, 128, 384, 384};
  EXPECT_EQ(surface_area(empty, kept), kept);
  EXPECT_FALSE(surface_area(empty, {}).empty());
}

}  // namespace
}  // namespace wayland_desktop
