// Pictures cut down to their visible pixels.

#include "pictures/pictures.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pictures {
namespace {

// A transparent picture of `width` × `height` with the given pixels made visible.
pen::Pixels with_dots(std::uint32_t width, std::uint32_t height,
                      std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> dots) {
  pen::Pixels p{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 0)};
  // Each dot gets its own red value, so a cut that shifts or swaps pixels fails the comparison;
  // the alpha of 255 makes the dot visible.
  std::uint8_t shade = 10;
  for (auto [x, y] : dots) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    p.rgba[i] = shade++;
    p.rgba[i + 3] = 255;
  }
  return p;
}

TEST(Cut, KeepsTheBoxOfVisiblePixels) {
  const pen::Pixels whole = with_dots(10, 8, {{2, 3}, {6, 1}, {4, 5}});
  const Cut c = cut(whole);
  EXPECT_EQ(c.left, 2u);
  EXPECT_EQ(c.top, 1u);
  EXPECT_EQ(c.pixels.width, 5u);
  EXPECT_EQ(c.pixels.height, 5u);
  // The dots span columns 2 to 6 and rows 1 to 5, ends included, hence 5 by 5. The crop holds
  // fractions of the whole: 2/10, 1/8, 5/10 and 5/8.
  EXPECT_EQ(c.crop, (Crop{0.2, 0.125, 0.5, 0.625}));
  for (std::uint32_t y = 0; y < c.pixels.height; ++y) {
    for (std::uint32_t x = 0; x < c.pixels.width; ++x) {
      EXPECT_EQ(pen::pixel_at(c.pixels, x, y), pen::pixel_at(whole, x + 2, y + 1));
    }
  }
}

TEST(Cut, ARowReachesFromItsFirstToItsLastVisiblePixel) {
  // One row each: dots at both edges, where an off-by-one would lose a column; dots around a
  // transparent gap that must stay in the cut; and a single dot.
  const struct {
    std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> dots;
    std::uint32_t left, width;
  } cases[] = {
      {{{0, 4}, {9, 4}}, 0, 10},
      {{{3, 2}, {5, 2}}, 3, 3},
      {{{7, 6}}, 7, 1},
  };
  for (const auto& c : cases) {
    const Cut cut_out = cut(with_dots(10, 8, c.dots));
    EXPECT_EQ(cut_out.left, c.left);
    EXPECT_EQ(cut_out.pixels.width, c.width);
    EXPECT_EQ(cut_out.pixels.height, 1u);
  }
}

TEST(Cut, AnInvisiblePictureLeavesItsTopLeftPixel) {
  const Cut c = cut(with_dots(6, 4, {}));
  EXPECT_EQ(c.left, 0u);
  EXPECT_EQ(c.top, 0u);
  EXPECT_EQ(c.pixels.width, 1u);
  EXPECT_EQ(c.pixels.height, 1u);
  // With nothing visible there is no box to find, so the cut is one pixel, 1/6 of the width and
  // 1/4 of the height, rather than an empty buffer.
  EXPECT_EQ(c.crop, (Crop{0, 0, 1.0 / 6, 0.25}));
}

// A render or a cut handed a used buffer (of any size, holding anything) to reuse gives the same
// pixels as one given none: nothing of what the buffer held shows through.
TEST(Reuse, UsedBuffersGiveTheSamePictures) {
  const RenderSize size{.bear_pixels = 60, .prop_scale = 1.5f};
  const stage::Picture pictures[] = {stage::BearPicture{.pose = stage::PoseCode::Wave, .frame = 3},
                                     stage::PropKind::snack_of(stage::Snack::berry())};
  // Nothing, a length that isn't a whole number of 4-byte pixels, and a full mebibyte.
  const std::size_t used_sizes[] = {0, 7, std::size_t{1} << 20};
  for (const stage::Picture& picture : pictures) {
    const pen::Pixels fresh = render(picture, size);
    const Cut fresh_cut = cut(fresh);
    for (const std::size_t used : used_sizes) {
      // The buffer is full of 0xab, so a byte left uncleared would show as a partly opaque pixel
      // where the fresh picture is transparent.
      const pen::Pixels again = render(picture, size, std::vector<std::uint8_t>(used, 0xab));
      EXPECT_TRUE(again == fresh) << used;
      const Cut again_cut = cut(fresh, std::vector<std::uint8_t>(used, 0xab));
      EXPECT_TRUE(again_cut.pixels == fresh_cut.pixels) << used;
      EXPECT_EQ(again_cut.crop, fresh_cut.crop);
    }
  }
}

}  // namespace
}  // namespace pictures
