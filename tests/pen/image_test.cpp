// Renderers' RGBA buffers handed to Cairo: byte order and mirroring.

#include "pen/image.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>

namespace pen {
namespace {

std::uint32_t word_at(const CairoImage& image, int x, int y) {
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  std::uint32_t w;
  std::memcpy(&w, data + y * cairo_image_surface_get_stride(image.surface()) + 4 * x, 4);
  return w;
}

TEST(CairoImage, KeepsPremultipliedPixelsInCairosOrderAndMirrors) {
  // Two rows of three premultiplied RGBA pixels.
  const Pixels pixels{
      3, 2, {10, 20, 30, 40, 1, 2, 3, 255, 0, 0, 0, 0, 50, 60, 70, 80, 4, 5, 6, 7, 9, 8, 7, 9}};
  const CairoImage image(pixels);
  EXPECT_EQ(image.width(), 3);
  EXPECT_EQ(image.height(), 2);
  EXPECT_EQ(word_at(image, 0, 0), 0x280a141eu);
  EXPECT_EQ(word_at(image, 1, 0), 0xff010203u);
  EXPECT_EQ(word_at(image, 2, 0), 0u);
  EXPECT_EQ(word_at(image, 2, 1), 0x09090807u);

  const CairoImage flipped = image.mirrored();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(word_at(flipped, x, y), word_at(image, 2 - x, y));
  }
}

// An image's surface must stay over the pixels the image holds, even when the image is moved
// into one whose memory comes from elsewhere and the moved-from image is gone.
TEST(CairoImage, MovedIntoAnImageOfOtherMemoryKeepsShowingItsPixels) {
  const Pixels red{1, 1, {200, 0, 0, 255}}, blue{2, 1, {0, 0, 90, 255, 0, 0, 90, 255}};
  std::pmr::unsynchronized_pool_resource pool;
  CairoImage image(red, &pool);
  {
    CairoImage other(blue);
    image = std::move(other);
  }
  EXPECT_EQ(image.width(), 2);
  EXPECT_EQ(cairo_image_surface_get_width(image.surface()), 2);
  EXPECT_EQ(word_at(image, 1, 0), 0xff00005au);
}

}  // namespace
}  // namespace pen
