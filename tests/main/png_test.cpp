// PNG files read back with libpng: straight alpha from premultiplied pixels in both layouts, any
// stride, and the system's errors when the file cannot be written.

#include "main/png.hpp"

#include "decode_png.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace tools::png {
namespace {

using testing::Decoded;
using testing::Rgba;

// Reads a PNG file with libpng, which checks every CRC and the zlib checksum on the way.
Decoded decode(const std::vector<std::uint8_t>& file) {
  // These expectations don't stop the test, so a refused file still comes back as a value and the
  // caller's own comparisons run as well.
  Decoded out = testing::decode_png(file);
  EXPECT_TRUE(out.ok) << "libpng refused the file";
  EXPECT_TRUE(out.rgba8);
  return out;
}

// Premultiplied pixels laid out in `layout` with `stride` bytes per row, the padding junk.
std::vector<std::uint8_t> lay_out(const std::vector<Rgba>& pixels, std::uint32_t width,
                                  std::size_t stride, Layout layout) {
  // `pixels.size()` must be a multiple of `width`, or the last partial row would be written past
  // the end, and `stride` must be at least 4 * `width`. The padding is 0xa5 rather than zero so
  // that an encoder that reads it as pixels gives visibly wrong colours.
  std::vector<std::uint8_t> bytes(stride * (pixels.size() / width), 0xa5);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto [r, g, b, a] = pixels[i];
    // Row start plus column: pixel 4 in a 3-wide image with stride 20 is row 1, column 1, at byte
    // 20 + 4 = 24.
    std::uint8_t* p = bytes.data() + stride * (i / width) + 4 * (i % width);
    if (layout == Layout::Rgba) {
      std::memcpy(p, pixels[i].data(), 4);
    } else {
      // Cairo's ARGB32 is a 32-bit word in the machine's own byte order with alpha on top, so it
      // is built as a number and copied whole; {64, 0, 128, 128} becomes 0x80400080. Writing bytes
      // in a fixed order would be right on one kind of machine only.
      const std::uint32_t word = std::uint32_t{a} << 24 | std::uint32_t{r} << 16 |
                                 std::uint32_t{g} << 8 | std::uint32_t{b};
      std::memcpy(p, &word, 4);
    }
  }
  return bytes;
}

// Encodes with `encoder` and reads the file back; checks the header says 8-bit RGBA.
Decoded round_trip(Encoder& encoder, const std::vector<Rgba>& pixels, std::uint32_t width,
                   std::size_t stride, Layout layout) {
  // Kept in a named variable because the view given to `encode` points into it.
  const auto bytes = lay_out(pixels, width, stride, layout);
  const auto height = static_cast<std::uint32_t>(pixels.size() / width);
  const auto file = encoder.encode({width, height, stride, bytes.data(), layout});
  EXPECT_GT(file.size(), 26u);
  // The size was only expected, not asserted, so this guard keeps a short file from being indexed
  // past its end. Byte 24 follows the 8-byte signature, the chunk's length and type (4 each), and
  // the width and height (4 each).
  if (file.size() > 26) {
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 6);  // colour type: RGBA
  }
  return decode(file);
}

TEST(Png, RoundTripStraightensEdgeValues) {
  // Premultiplied in, straight out.
  const std::vector<Rgba> in = {
      {64, 0, 128, 128}, {1, 1, 0, 2},    {100, 50, 1, 100},  // halves round up: 127.5 -> 128
      {0, 0, 0, 0},      {10, 20, 30, 0}, {12, 200, 255, 255},
      {200, 0, 0, 100},  {9, 8, 7, 255},  {0, 0, 0, 0},
  };
  // Each colour is c * 255 / alpha, rounded: 1 at alpha 100 is 2.55, so 3. A colour above its
  // alpha is held at 255 (200 at alpha 100 would be 510), and alpha 0 clears the colours whatever
  // they were.
  const std::vector<Rgba> out = {
      {128, 0, 255, 128},  {128, 128, 0, 2}, {255, 128, 3, 100}, {0, 0, 0, 0}, {0, 0, 0, 0},
      {12, 200, 255, 255}, {255, 0, 0, 100}, {9, 8, 7, 255},     {0, 0, 0, 0},
  };
  struct Shape {
    const char* name;
    std::uint32_t width, height;
    std::size_t stride;
  };
  // Each shape encodes the first width * height entries of `in`, so no shape may have more than
  // the nine there are. Stride 20 for three pixels leaves 8 bytes of padding per row.
  const std::vector<Shape> shapes = {
      {"1x1", 1, 1, 4}, {"3x2", 3, 2, 12}, {"3x3, stride 20", 3, 3, 20}, {"1x9", 1, 9, 4}};
  for (const Layout layout : {Layout::Rgba, Layout::CairoArgb32}) {
    for (const Filter filter : {Filter::None, Filter::Up}) {
      // One encoder serves all the shapes in turn, so anything it wrongly kept from an image of
      // another size would show in the next one.
      Encoder encoder{Encoder::kLevel, filter};
      for (const Shape& s : shapes) {
        SCOPED_TRACE(::testing::Message() << s.name << ", layout " << static_cast<int>(layout)
                                          << ", filter " << static_cast<int>(filter));
        const std::size_t n = std::size_t{s.width} * s.height;
        const Decoded got =
            round_trip(encoder, {in.begin(), in.begin() + n}, s.width, s.stride, layout);
        EXPECT_EQ(got.width, s.width);
        EXPECT_EQ(got.height, s.height);
        EXPECT_EQ(got.pixels, std::vector<Rgba>(out.begin(), out.begin() + n));
      }
    }
  }
}

TEST(Png, EveryAlphaRoundsToNearest) {
  // One row per alpha, one column per colour value up to that alpha.
  std::vector<Rgba> in, out;
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // A premultiplied colour can't exceed its alpha, so `c` is capped there. `w` runs the other
      // way, which makes red and green differ: alpha 2 and column 1 give 1 and 1, column 2 gives 2
      // and 0.
      const auto v = static_cast<std::uint8_t>(std::min(c, a));
      const auto w = static_cast<std::uint8_t>(a - v);
      in.push_back({v, w, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a)});
      // The reference answer in floating point: `lround` takes halves away from zero, so 1 at
      // alpha 2 is 127.5 and gives 128. Alpha 0 is handled apart to avoid dividing by zero.
      const auto straight = [a](int x) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::lround(x * 255.0 / a));
      };
      out.push_back({straight(v), straight(w), straight(a), static_cast<std::uint8_t>(a)});
    }
  }
  for (const Layout layout : {Layout::Rgba, Layout::CairoArgb32}) {
    Encoder encoder;
    EXPECT_EQ(round_trip(encoder, in, 256, 256 * 4, layout).pixels, out);
  }
}

class PngFile : public ::testing::Test {
 protected:
  const testing::TempFolder dir_;
  // Declared before `image_`, because members are initialised in this order and `image_` is given
  // this array's address. The second pixel is half-transparent blue, 128 at alpha 128, which reads
  // back as 255.
  const std::array<std::uint8_t, 8> pixels_ = {255, 0, 0, 255, 0, 0, 128, 128};
  const ImageView image_{2, 1, 8, pixels_.data(), Layout::Rgba};
};

TEST_F(PngFile, WriteReplacesAnExistingFile) {
  const auto path = dir_ / "0000.png";
  // Far longer than a two-pixel PNG, so a write that didn't cut the old file short would leave x's
  // at the end. The unnamed stream closes at the end of the statement, before `write_file` runs.
  std::ofstream(path) << std::string(100000, 'x');
  EXPECT_EQ(write_file(path, image_), std::nullopt);
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(written, encode(image_));
  EXPECT_EQ(decode(written).pixels, (std::vector<Rgba>{{255, 0, 0, 255}, {0, 0, 255, 128}}));
}

TEST_F(PngFile, WriteInsideARegularFileGivesTheSystemsError) {
  const auto blocker = dir_ / "plain";
  std::ofstream(blocker) << "not a folder";
  const auto error = write_file(blocker / "0000.png", image_);
  // Asserted, since the next check dereferences it.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, (blocker / "0000.png").string() + ": " +
                        std::generic_category().message(ENOTDIR));
}

}  // namespace
}  // namespace tools::png
