// The shelf of packed cuts: what comes back is what went in, the budget lets the least recently
// used go, and damaged packed bytes stop the program rather than show garbage.

#include "pictures/shelf.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pictures {
namespace {

Key walk(std::uint8_t frame) {
  return {stage::BearPicture{.pose = stage::PoseCode::Walk, .frame = frame}, 2};
}

Cut cut_of(std::uint8_t frame) {
  return cut(render(walk(frame).picture, {.bear_pixels = 120, .prop_scale = 0}));
}

TEST(Shelf, GivesBackTheCutItWasGiven) {
  Shelf shelf(std::size_t{1} << 20);
  const Cut given = cut_of(3);
  EXPECT_FALSE(shelf.find(walk(3), 1));
  shelf.put(walk(3), given, 1);
  const std::optional<Cut> back = shelf.find(walk(3), 2);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels.width, given.pixels.width);
  EXPECT_EQ(back->pixels.height, given.pixels.height);
  EXPECT_EQ(back->pixels.rgba, given.pixels.rgba);
  EXPECT_EQ(back->crop, given.crop);
  EXPECT_EQ(back->left, given.left);
  EXPECT_EQ(back->top, given.top);
  EXPECT_EQ(shelf.found(), 1u);
  EXPECT_LT(shelf.bytes() * 2, given.pixels.rgba.size()) << "the cut is kept packed";
}

TEST(Shelf, LetsTheLeastRecentlyUsedGoWhenFull) {
  const Cut one = cut_of(0);
  Shelf probe(std::size_t{1} << 20);
  probe.put(walk(0), one, 0);
  // Room for about two and a half packed cuts.
  Shelf shelf(probe.bytes() * 5 / 2);
  for (std::uint8_t f = 0; f < 3; ++f) shelf.put(walk(f), cut_of(f), f);
  EXPECT_EQ(shelf.size(), 2u);
  EXPECT_FALSE(shelf.find(walk(0), 3));
  EXPECT_TRUE(shelf.find(walk(1), 4));  // now more recent than frame 2
  shelf.put(walk(5), cut_of(5), 5);
  EXPECT_TRUE(shelf.find(walk(1), 6));
  EXPECT_FALSE(shelf.find(walk(2), 6));

  Shelf tiny(1);
  tiny.put(walk(0), one, 0);
  EXPECT_EQ(tiny.size(), 1u) << "the cut just shelved always stays";
  tiny.clear();
  EXPECT_EQ(tiny.size(), 0u);
  EXPECT_EQ(tiny.bytes(), 0u);
}

TEST(PackerDeathTest, DamagedOrMisSizedBytesStop) {
  Packer packer;
  const std::vector<std::uint8_t> plain(1000, 7);
  std::vector<std::uint8_t> packed = packer.pack(plain);
  std::vector<std::uint8_t> out(plain.size());
  packer.unpack(packed, out);
  EXPECT_EQ(out, plain);
  std::vector<std::uint8_t> longer(plain.size() + 1);
  EXPECT_DEATH(packer.unpack(packed, longer), "picture packer");
  packed.assign(packed.size(), 0xff);
  EXPECT_DEATH(packer.unpack(packed, out), "picture packer");
}

}  // namespace
}  // namespace pictures
