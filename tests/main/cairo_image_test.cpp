// Renderers' RGBA buffers handed to Cairo: byte order, mirroring, and memory from the arena.

#include "main/cairo_image.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "main/populated_memory.hpp"

namespace tools {
namespace {

// Cairo keeps each pixel as one native 32-bit word with alpha in the top byte, so the expected
// words are the same on any byte order. The flush is needed before touching the data directly, and
// rows are found by the stride, which may be wider than 4 bytes times the width.
std::uint32_t word_at(const CairoImage& image, int x, int y) {
  cairo_surface_flush(image.surface());
  const unsigned char* data = cairo_image_surface_get_data(image.surface());
  std::uint32_t w;
  std::memcpy(&w, data + y * cairo_image_surface_get_stride(image.surface()) + 4 * x, 4);
  return w;
}

TEST(CairoImage, KeepsPremultipliedPixelsInCairosOrderAndMirrors) {
  // Two rows of three premultiplied RGBA pixels.
  const art::Pixels pixels{
      3, 2, {10, 20, 30, 40, 1, 2, 3, 255, 0, 0, 0, 0, 50, 60, 70, 80, 4, 5, 6, 7, 9, 8, 7, 9}};
  PopulatedArena arena;
  const CairoImage image(pixels, &arena);
  EXPECT_EQ(image.width(), 3);
  EXPECT_EQ(image.height(), 2);
  // Red 10, green 20, blue 30 and alpha 40 are 0a, 14, 1e and 28 in hex; with alpha first that is
  // 280a141e.
  EXPECT_EQ(word_at(image, 0, 0), 0x280a141eu);
  EXPECT_EQ(word_at(image, 1, 0), 0xff010203u);
  EXPECT_EQ(word_at(image, 2, 0), 0u);
  EXPECT_EQ(word_at(image, 2, 1), 0x09090807u);

  const CairoImage flipped = image.mirrored();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(word_at(flipped, x, y), word_at(image, 2 - x, y));
  }
}

TEST(PopulatedArena, ServesSmallAndLargeRequestsAligned) {
  // The arena is declared first so that it outlives the vectors, which give their memory back to
  // it when they are destroyed.
  PopulatedArena arena;
  std::pmr::vector<std::uint8_t> small(1000, 7, &arena);
  std::pmr::vector<std::uint64_t> aligned(3, 9, &arena);
  std::pmr::vector<std::uint8_t> large(std::size_t{40} << 20, 1, &arena);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.data()) % alignof(std::uint64_t), 0u);
  EXPECT_EQ(small[999], 7);
  EXPECT_EQ(aligned[2], 9u);
  EXPECT_EQ(large.back(), 1);
}

}  // namespace
}  // namespace tools
