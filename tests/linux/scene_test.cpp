// Where the backend's own compositing puts a sprite's pixels, and what it repaints.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "linux/linux_scene.hpp"

namespace linux_desktop {
namespace {

// A 100 × 50 image shown in bounds of 50 × 25 points, anchored at its bottom middle.
Sprite sprite(shell::LayerId layer = 1) {
  Sprite s;
  s.layer = layer;
  s.image = 9;
  s.image_width = 100;
  s.image_height = 50;
  s.bounds = {50, 25};
  s.anchor = {0.5, 0};
  s.position = {200, 100};
  return s;
}

void expect_near(shell::Point got, shell::Point want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

TEST(Scene, TheImageFillsItsBoundsWithTheAnchorOnThePosition) {
  // In a window 300 points tall the anchor (200, 100) is 200 points from the top.
  const Matrix m = placement(sprite(), 300);
  expect_near(apply(m, {0, 0}), {175, 175});     // the image's top left
  expect_near(apply(m, {100, 50}), {225, 200});  // its bottom right stands on the anchor's row
  EXPECT_EQ(cover(sprite(), 300), (Box{174, 174, 226, 201}));
}

TEST(Scene, TheTransformTurnsAndMirrorsAboutTheAnchor) {
  Sprite mirrored = sprite();
  mirrored.transform = {.a = -1};
  expect_near(apply(placement(mirrored, 300), {0, 0}), {225, 175});
  Sprite turned = sprite();
  const double q = std::numbers::pi / 2;  // a quarter turn counter-clockwise, y up
  turned.transform = {.a = std::cos(q), .b = std::sin(q), .c = -std::sin(q), .d = std::cos(q)};
  const Matrix m = placement(turned, 300);
  // The image's top middle, 25 points above the anchor, turns to 25 points left of it.
  expect_near(apply(m, {50, 0}), {175, 200});
  expect_near(apply(m, {50, 50}), {200, 200});
}

TEST(Scene, SpritesThatShowNothingCoverNothing) {
  Sprite hidden = sprite(), clear = sprite(), no_image = sprite(), flat = sprite(), lost = sprite();
  hidden.hidden = true;
  clear.opacity = 0;
  no_image.image_width = 0;
  flat.bounds = {0, 25};
  lost.position = {std::nan(""), 0};
  for (const Sprite& s : {hidden, clear, no_image, flat, lost}) EXPECT_TRUE(cover(s, 300).empty());
}

Scene scene_with(std::vector<Sprite> sprites) {
  Scene scene;
  scene.size = {400, 300};
  scene.shade = Sheet{{0, 0, 400, 300}, 0};
  scene.veil = Sheet{{0, 0, 400, 300}, 0};
  scene.sprites = std::move(sprites);
  return scene;
}

TEST(Scene, OnlyTheOldAndNewPlacesOfAChangedSpriteArePaintedAgain) {
  const Scene before = scene_with({sprite(1), sprite(2)});
  EXPECT_TRUE(damage(before, before).empty());

  Scene moved = before;
  moved.sprites[1].position.x += 100;
  EXPECT_EQ(damage(before, moved), (std::vector<Box>{{174, 174, 226, 201}, {274, 174, 326, 201}}));

  Scene removed = before;
  removed.sprites.pop_back();
  EXPECT_EQ(damage(before, removed), (std::vector<Box>{{174, 174, 226, 201}}));

  Scene added = before;
  added.sprites.push_back(sprite(3));
  added.sprites.back().position = {390, 290};  // cut at the window's edge
  EXPECT_EQ(damage(before, added), (std::vector<Box>{{364, 0, 400, 11}}));
}

TEST(Scene, ChangesToTheWholeWindowRepaintItAllButItsOpacity) {
  const Scene before = scene_with({sprite()});
  Scene darker = before, fainter = before, black = before, bigger = before;
  darker.shade->opacity = 0.5f;
  fainter.alpha = 0.5f;
  black.fill = shell::WindowFill::Black;
  bigger.size = {500, 300};
  for (const Scene& after : {darker, black}) {
    EXPECT_EQ(damage(before, after), (std::vector<Box>{{0, 0, 400, 300}}));
  }
  EXPECT_TRUE(damage(before, fainter).empty());  // the compositor fades the window
  EXPECT_EQ(damage(before, bigger), (std::vector<Box>{{0, 0, 500, 300}}));
}

TEST(Scene, AnImagesMaskIsItsMostlyOpaqueRunsByBandsOfRows) {
  // 6 × 4 pixels; "#" opaque, "+" at half, "." faint or clear.
  const char* rows[] = {"##..##", ".+....", "......", "..#..."};
  std::vector<std::uint8_t> rgba;
  for (const char* row : rows) {
    for (const char* c = row; *c; ++c) {
      rgba.insert(rgba.end(), {0, 0, 0, std::uint8_t(*c == '#' ? 255 : *c == '+' ? 128 : 60)});
    }
  }
  EXPECT_EQ(opaque_mask(rgba.data(), 6, 4, 24, 3, 2),
            (std::vector<Box>{{0, 0, 2, 2}, {4, 0, 6, 2}, {2, 2, 3, 4}}));
  EXPECT_EQ(opaque_mask(rgba.data(), 6, 4, 24, 3, 1).size(), 4u);
}

TEST(Scene, WithoutACompositorTheWindowKeepsOnlyWhatIsMostlyOpaque) {
  const std::vector<Box> left_half{{0, 0, 50, 50}};  // of the 100 × 50 image
  const MaskOf masks = [&](shell::ImageId id) { return id == 9 ? &left_half : nullptr; };
  Scene scene = scene_with({sprite(1), sprite(2)});
  scene.sprites[1].opacity = 0.4f;  // still fading in
  EXPECT_EQ(opaque_shape(scene, masks, 1), (std::vector<Box>{{175, 175, 200, 200}}));
  EXPECT_EQ(opaque_shape(scene, nullptr, 1), (std::vector<Box>{{174, 174, 226, 201}}));
  // At two pixels a point the shape is in the window's pixels.
  EXPECT_EQ(opaque_shape(scene, masks, 2), (std::vector<Box>{{350, 350, 400, 400}}));
  Scene mirrored = scene;
  mirrored.sprites[0].transform = {.a = -1};  // the left half of the image lands on the right
  EXPECT_EQ(opaque_shape(mirrored, masks, 1), (std::vector<Box>{{200, 175, 225, 200}}));
  scene.shade->opacity = 1;
  EXPECT_EQ(opaque_shape(scene, masks, 1),
            (std::vector<Box>{{0, 0, 400, 300}, {175, 175, 200, 200}}));
  scene.alpha = 0.3f;
  EXPECT_TRUE(opaque_shape(scene, masks, 1).empty());
  Scene tint = scene_with({});
  tint.fill = shell::WindowFill::Black;
  tint.alpha = 0.035f;  // a faint tint cannot be faint without blending: better none
  EXPECT_TRUE(opaque_shape(tint, masks, 1).empty());
  tint.alpha = 1;
  EXPECT_EQ(opaque_shape(tint, masks, 1), (std::vector<Box>{{0, 0, 400, 300}}));
}

// The window pixels of `boxes` inside the frame (x0, y0)-(x1, y1), row by row: "#" kept.
std::vector<std::string> drawn(const std::vector<Box>& boxes, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows(static_cast<std::size_t>(y1 - y0), std::string(x1 - x0, '.'));
  for (const Box& b : boxes) {
    for (int y = std::max(b.y0, y0); y < std::min(b.y1, y1); ++y) {
      for (int x = std::max(b.x0, x0); x < std::min(b.x1, x1); ++x) rows[y - y0][x - x0] = '#';
    }
  }
  return rows;
}

TEST(Scene, ATurnedSpriteIsCutAlongItsOwnPixelsNotItsBox) {
  // A 10 × 10 image whose opaque pixels are one row across its middle, turned an eighth: the
  // shape is a diagonal stroke, not the box around the turned image.
  Sprite bar;
  bar.layer = 1;
  bar.image = 9;
  bar.image_width = bar.image_height = 10;
  bar.bounds = {10, 10};
  bar.position = {20, 20};  // its centre: 10 points below the top of a window 30 tall
  const double e = std::numbers::pi / 4;
  bar.transform = {.a = std::cos(e), .b = std::sin(e), .c = -std::sin(e), .d = std::cos(e)};
  const std::vector<Box> middle_row{{0, 5, 10, 6}};
  Scene scene;
  scene.size = {40, 30};
  scene.sprites = {bar};
  const std::vector<Box> shape = opaque_shape(
      scene, [&](shell::ImageId) { return &middle_row; }, 1);
  // Turned counter-clockwise, the bar rises to the right: up-left to down-right in y-down rows.
  EXPECT_EQ(drawn(shape, 14, 4, 26, 16), (std::vector<std::string>{
                                             "............",
                                             "............",
                                             ".........#..",
                                             "........##..",
                                             ".......##...",
                                             ".......#....",
                                             ".....##.....",
                                             "....##......",
                                             "...##.......",
                                             "..##........",
                                             "............",
                                             "............",
                                         }));
  std::size_t kept = 0;
  for (const Box& b : shape) kept += static_cast<std::size_t>((b.x1 - b.x0) * (b.y1 - b.y0));
  EXPECT_LT(kept, 20u);  // of the 15 × 15 pixels its box would keep
}

TEST(Scene, CutEdgesShowTheirOwnColourWholeOrNothing) {
  // Premultiplied words: a brown edge at 60 %, the same brown opaque, a faint pixel.
  std::uint32_t argb[3] = {0x99'3C'24'12u, 0xFF'64'3C'1Eu, 0x70'20'20'20u};
  cut_edges(reinterpret_cast<std::uint8_t*>(argb), 3, 1, 12);
  EXPECT_EQ(argb[0], 0xFF'64'3C'1Eu);  // the outline's own colour, not darkened
  EXPECT_EQ(argb[1], 0xFF'64'3C'1Eu);
  EXPECT_EQ(argb[2], 0u);
}

TEST(Scene, RgbaBytesBecomeNativeArgbWords) {
  const std::uint8_t rgba[8] = {0x80, 0x10, 0x20, 0x90, 1, 2, 3, 4};
  std::uint32_t argb[3] = {0, 0, 0xDEADBEEF};  // a stride of 12 bytes, one word of padding
  to_argb32(rgba, 2, 1, reinterpret_cast<std::uint8_t*>(argb), 12);
  EXPECT_EQ(argb[0], 0x90801020u);
  EXPECT_EQ(argb[1], 0x04010203u);
  EXPECT_EQ(argb[2], 0xDEADBEEFu);
}

}  // namespace
}  // namespace linux_desktop
