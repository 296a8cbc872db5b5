// The shelf of packed cuts: what comes back is what went in, the budget lets the least recently
// used go, cuts kept by an earlier run come back only when undamaged, and every picture and size
// is kept under a name of its own.

#include "pictures/shelf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pictures {
namespace {

Key walk(std::uint8_t frame) {
  return {stage::BearPicture{.pose = stage::PoseCode::Walk, .frame = frame}, 2};
}

constexpr RenderSize kSize{.bear_pixels = 120, .prop_scale = 0};

Cut cut_of(std::uint8_t frame) { return cut(render(walk(frame).picture, kSize)); }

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

TEST(Packer, RefusesDamagedOrMisSizedBytes) {
  Packer packer;
  std::vector<std::uint8_t> plain(1000);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * i);
  std::vector<std::uint8_t> packed = packer.pack(plain);
  std::vector<std::uint8_t> out(plain.size());
  EXPECT_TRUE(packer.unpack(packed, out));
  EXPECT_EQ(out, plain);
  std::vector<std::uint8_t> longer(plain.size() + 1);
  EXPECT_FALSE(packer.unpack(packed, longer));
  // A changed byte may unpack into other pixels, but never outside the buffer (the sanitizer
  // build would stop); the shelf's checksum is what catches it.
  for (std::size_t at = 0; at < packed.size(); ++at) {
    std::vector<std::uint8_t> damaged = packed;
    damaged[at] ^= 0x20;
    (void)packer.unpack(damaged, out);
  }
  EXPECT_TRUE(packer.unpack(packed, out)) << "the unpacker recovers from damaged bytes";
  EXPECT_EQ(out, plain);
}

TEST(Shelf, TakesBackWhatAnEarlierRunKept) {
  const Cut given = cut_of(4);
  std::vector<std::uint8_t> kept;
  {
    Shelf earlier(std::size_t{1} << 20);
    const std::span<const std::uint8_t> bytes = earlier.put(walk(4), given, 0);
    kept.assign(bytes.begin(), bytes.end());
  }
  Shelf shelf(std::size_t{1} << 20);
  const std::optional<Cut> back = shelf.take(walk(4), kept, kSize, 1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels.width, given.pixels.width);
  EXPECT_EQ(back->pixels.rgba, given.pixels.rgba);
  EXPECT_EQ(back->crop, given.crop);
  EXPECT_EQ(back->left, given.left);
  EXPECT_EQ(back->top, given.top);
  EXPECT_EQ(back->whole_width, given.whole_width);
  EXPECT_EQ(back->whole_height, given.whole_height);
  EXPECT_EQ(shelf.size(), 1u) << "taken cuts are shelved";
  EXPECT_EQ(shelf.bytes(), kept.size());
  EXPECT_TRUE(shelf.find(walk(4), 2));
}

TEST(Shelf, RefusesKeptBytesThatAreDamagedOrHoldNoCut) {
  std::vector<std::uint8_t> kept;
  {
    Shelf earlier(std::size_t{1} << 20);
    const std::span<const std::uint8_t> bytes = earlier.put(walk(4), cut_of(4), 0);
    kept.assign(bytes.begin(), bytes.end());
  }
  const auto with = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> changed = kept;
    changed[at] = value;
    return changed;
  };
  const auto u32 = [](std::uint32_t v) {
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
        static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  };
  // A header claiming a picture far bigger than any screen needs, over a few bytes.
  std::vector<std::uint8_t> huge{'b', 'o', 'r', 'v', 'c', 'u', 't', '3'};
  for (std::uint32_t v : {16384u, 16384u, 0u, 0u, 16384u, 16384u}) {
    const std::vector<std::uint8_t> b = u32(v);
    huge.insert(huge.end(), b.begin(), b.end());
  }
  huge.resize(huge.size() + 8);
  // The header: mark (8 bytes), whole width, whole height, left, top, width, height; the packed
  // pixels; an 8-byte checksum.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases{
      {"empty", {}},
      {"only the header", {kept.begin(), kept.begin() + 32}},
      {"cut short", {kept.begin(), kept.end() - 1}},
      {"one byte more",
       [&] {
         std::vector<std::uint8_t> longer = kept;
         longer.push_back(0);
         return longer;
       }()},
      {"another mark", with(0, 'x')},
      {"a huge picture", huge},
      {"wider than the whole", with(8 + 16, 0xFF)},
      {"reaching past the bottom", with(8 + 12, 0xF0)},
      {"zero tall", with(8 + 20, 0)},
      {"another width", with(8 + 16, static_cast<std::uint8_t>(kept[8 + 16] - 1))},
      {"a changed pixel",
       with(kept.size() / 2, static_cast<std::uint8_t>(kept[kept.size() / 2] ^ 1))},
      {"a changed checksum", with(kept.size() - 1, static_cast<std::uint8_t>(kept.back() ^ 1))},
  };
  for (const auto& [what, bytes] : cases) {
    Shelf shelf(std::size_t{1} << 20);
    EXPECT_FALSE(shelf.take(walk(4), bytes, kSize, 1)) << what;
    EXPECT_EQ(shelf.size(), 0u) << what;
  }

  // One flipped bit anywhere, in the numbers or in the pixels, is caught.
  Shelf shelf(std::size_t{1} << 20);
  for (std::size_t at = 0; at < kept.size(); ++at) {
    for (int bit : {0, 5}) {
      ASSERT_FALSE(
          shelf.take(walk(4), with(at, static_cast<std::uint8_t>(kept[at] ^ (1 << bit))), kSize, 1))
          << "byte " << at << " bit " << bit;
    }
  }
  // Undamaged bytes of the same picture asked for at another size hold the wrong picture.
  for (const RenderSize other : {RenderSize{.bear_pixels = 121}, RenderSize{.bear_pixels = 240}}) {
    EXPECT_FALSE(shelf.take(walk(4), kept, other, 1)) << other.bear_pixels;
  }
  EXPECT_TRUE(shelf.take(walk(4), kept, kSize, 1));
}

TEST(KeptName, TellsEveryLookAndSizeApart) {
  using stage::BearPicture, stage::PoseCode, stage::PropKind, stage::PropCode, stage::Pose,
      stage::Snack;
  const RenderSize at300{.bear_pixels = 300, .prop_scale = 1.25f};
  const std::vector<std::pair<stage::Picture, RenderSize>> pictures{
      {BearPicture{}, at300},
      {BearPicture{}, {.bear_pixels = 301, .prop_scale = 1.25f}},
      {BearPicture{.little = true}, at300},
      {BearPicture{.pose = PoseCode::Sit}, at300},
      {BearPicture{.pose = Pose::eat(Snack::candy(1)), .frame = 20}, at300},
      {BearPicture{.pose = Pose::eat(Snack::candy(2)), .frame = 20}, at300},
      {BearPicture{.pose = Pose::eat(Snack::berry()), .frame = 20}, at300},
      {BearPicture{.level = 3, .frame = 3}, at300},
      {BearPicture{.frame = 3}, at300},
      {BearPicture{.level = 1, .frame = 13}, at300},
      {BearPicture{.pose = PoseCode::Wave, .frame = 3}, at300},
      {PropKind(PropCode::Shadow), at300},
      {PropKind(PropCode::Shadow), {.bear_pixels = 300, .prop_scale = 1.2500001f}},
      {PropKind::snack_of(Snack::berry()), at300},
      {PropKind::snack_of(Snack::candy(0)), at300},
      {PropKind::bubble(true), at300},
      {PropKind::bubble(false), at300},
  };
  std::set<std::string> names;
  for (const auto& [picture, size] : pictures) {
    const std::string name = kept_name(picture, size);
    EXPECT_EQ(name, kept_name(picture, size));
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    })) << name;
    EXPECT_LE(name.size(), 100u);
    EXPECT_TRUE(names.insert(name).second) << name << " names two pictures";
  }
  // Pictures that draw alike share their name, and so their drawing.
  EXPECT_EQ(kept_name(BearPicture{.level = 11, .frame = 3}, at300),
            kept_name(BearPicture{.frame = 3}, at300));
  EXPECT_EQ(kept_name(BearPicture{.pose = PoseCode::Wave, .level = 0}, at300),
            kept_name(BearPicture{.level = 0}, at300));
}

}  // namespace
}  // namespace pictures
