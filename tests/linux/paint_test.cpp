// The backend's compositing, painted into an image in memory and read back pixel by pixel.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "linux/linux_paint.hpp"

namespace linux_desktop {
namespace {

constexpr int kWidth = 40, kHeight = 30;

struct Canvas {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // The premultiplied alpha, red, green, blue bytes at (x, y).
  std::array<int, 4> at(int x, int y) {
    cairo_surface_flush(surface);
    std::uint32_t p;
    std::memcpy(
        &p,
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + 4 * x,
        4);
    return {int(p >> 24), int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
  }
};

// A 10 × 10 image, opaque red in its top half and opaque blue below.
shell::ImageId red_over_blue(Images& images) {
  std::vector<std::uint8_t> rgba(4 * 10 * 10);
  for (int i = 0; i < 100; ++i) {
    const bool top = i < 50;
    rgba[4 * i] = top ? 255 : 0;
    rgba[4 * i + 2] = top ? 0 : 255;
    rgba[4 * i + 3] = 255;
  }
  return images.add(10, 10, rgba);
}

Scene scene_of(Images& images, shell::ImageId image) {
  Scene scene;
  scene.size = {kWidth, kHeight};
  // Bottom left on (5, 5), y up: the image spans x 5..15 and, from the top, y 15..25.
  Sprite sprite;
  sprite.layer = 1;
  sprite.image = image;
  sprite.image_width = images.width(image);
  sprite.image_height = images.height(image);
  sprite.bounds = {10, 10};
  sprite.anchor = {0, 0};
  sprite.position = {5, 5};
  scene.sprites.push_back(sprite);
  return scene;
}

TEST(Paint, ASpriteLandsUprightWhereItsLayerSays) {
  Images images;
  Canvas canvas;
  const shell::ImageId image = red_over_blue(images);
  paint(canvas.cr, scene_of(images, image), images);
  EXPECT_EQ(canvas.at(10, 17), (std::array{255, 255, 0, 0}));  // the top half, red
  EXPECT_EQ(canvas.at(10, 23), (std::array{255, 0, 0, 255}));  // the bottom half, blue
  EXPECT_EQ(canvas.at(2, 2), (std::array{0, 0, 0, 0}));
  EXPECT_EQ(canvas.at(10, 27), (std::array{0, 0, 0, 0}));
}

TEST(Paint, ShadeUnderSpritesUnderVeil) {
  Images images;
  Canvas canvas;
  Scene scene = scene_of(images, red_over_blue(images));
  scene.sprites[0].opacity = 0.5f;
  scene.shade = Sheet{{0, 0, kWidth, kHeight}, 1};
  scene.veil = Sheet{{0, 0, kWidth, kHeight}, 0.4f};
  paint(canvas.cr, scene, images);
  // Half red over black, then 40 % black over that: 128 × 0.6 of red.
  EXPECT_NEAR(canvas.at(10, 17)[1], 77, 1);
  EXPECT_EQ(canvas.at(10, 17)[0], 255);
  EXPECT_EQ(canvas.at(2, 2), (std::array{255, 0, 0, 0}));

  Scene tint;
  tint.size = {kWidth, kHeight};
  tint.fill = shell::WindowFill::Black;
  tint.alpha = 0.5f;  // the compositor's to apply
  paint(canvas.cr, tint, images);
  // The sprite's pixels are replaced by opaque black, not blended with it.
  EXPECT_EQ(canvas.at(10, 17), (std::array{255, 0, 0, 0}));
}

TEST(Paint, OnlyTheClipIsPaintedAndAReleasedImageIsLeftOut) {
  Images images;
  Canvas canvas;
  cairo_set_source_rgb(canvas.cr, 0, 1, 0);
  cairo_paint(canvas.cr);
  const shell::ImageId image = red_over_blue(images);
  cairo_rectangle(canvas.cr, 0, 0, 10, kHeight);  // the sprite's left half only
  cairo_clip(canvas.cr);
  paint(canvas.cr, scene_of(images, image), images);
  EXPECT_EQ(canvas.at(7, 17), (std::array{255, 255, 0, 0}));
  EXPECT_EQ(canvas.at(12, 17), (std::array{255, 0, 255, 0}));  // outside the clip: untouched
  EXPECT_EQ(canvas.at(2, 2), (std::array{0, 0, 0, 0}));        // inside: cleared

  images.release(image);
  EXPECT_EQ(images.size(), 0u);
  paint(canvas.cr, scene_of(images, image), images);
  EXPECT_EQ(canvas.at(7, 17), (std::array{0, 0, 0, 0}));
}

TEST(Paint, AnImagesMaskIsReadFromItsOwnPixels) {
  Images images;
  std::vector<std::uint8_t> rgba(4 * 3 * 2);
  rgba[4 * 1 + 3] = 255;        // top row: only the middle pixel is opaque
  rgba[4 * (3 + 2) + 3] = 127;  // bottom row: the right one is not quite half
  const shell::ImageId image = images.add(3, 2, rgba);
  ASSERT_NE(images.mask(image), nullptr);
  EXPECT_EQ(*images.mask(image), (std::vector<Box>{{1, 0, 2, 1}}));
  EXPECT_EQ(images.mask(image + 1), nullptr);
}

TEST(Paint, CutEdgesPaintEachPixelWholeInItsOwnColourOrNotAtAll) {
  Images images;
  Canvas canvas;
  // Red over blue, its top row an edge: red at 60 % (premultiplied), then faint red at 20 %.
  std::vector<std::uint8_t> rgba(4 * 10 * 10);
  for (int i = 0; i < 100; ++i) {
    const bool top = i < 50;
    const std::uint8_t a = i < 5 ? 153 : i < 10 ? 51 : 255;
    rgba[4 * i] = top ? a : 0;
    rgba[4 * i + 2] = top ? 0 : 255;
    rgba[4 * i + 3] = a;
  }
  const shell::ImageId image = images.add(10, 10, rgba);
  Scene scene = scene_of(images, image);
  scene.sprites[0].opacity = 0.7f;  // shown whole: the window's shape keeps it
  paint(canvas.cr, scene, images, Edges::Cut);
  EXPECT_EQ(canvas.at(7, 15), (std::array{255, 255, 0, 0}));  // the edge, in its own red
  EXPECT_EQ(canvas.at(12, 15), (std::array{0, 0, 0, 0}));     // the faint part, left out
  EXPECT_EQ(canvas.at(10, 17), (std::array{255, 255, 0, 0}));
  EXPECT_EQ(canvas.at(10, 23), (std::array{255, 0, 0, 255}));

  scene.sprites[0].opacity = 0.4f;  // the shape leaves it out, and so does the paint
  paint(canvas.cr, scene, images, Edges::Cut);
  EXPECT_EQ(canvas.at(10, 17), (std::array{0, 0, 0, 0}));
}

TEST(Paint, ImagesRefuseImpossibleSizes) {
  Images images;
  const std::vector<std::uint8_t> few(4 * 9);
  EXPECT_EQ(images.add(10, 1, few), 0u);  // fewer bytes than pixels
  EXPECT_EQ(images.add(0, 5, few), 0u);
  EXPECT_EQ(images.add(40000, 1, std::vector<std::uint8_t>(4 * 40000)), 0u);
  EXPECT_NE(images.add(3, 3, few), 0u);
}

}  // namespace
}  // namespace linux_desktop
