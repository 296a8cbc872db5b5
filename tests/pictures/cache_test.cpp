// The picture cache: made once, least recently used dropped first, sizes counted.

#include "pictures/cache.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictures {
namespace {

using stage::PoseCode;
using stage::PropCode;

Key bear(std::uint8_t frame, std::uint8_t detail = 0) {
  return {stage::BearPicture{.pose = PoseCode::Walk, .frame = frame}, detail};
}

// A cache of names whose entries weigh 10 bytes, recording what it made.
struct Names {
  Cache<std::string> cache;
  std::vector<std::string> made;

  // The maker runs only when the cache has no entry for the key, so `made` lists the misses in
  // order. The entry leaves `last_used` unset, as the cache stamps it with `now`.
  Cache<std::string>::Entry& get(const Key& key, double now) {
    return cache.get(key, now, [&](const Key& k) {
      const std::string name =
          std::to_string(k.picture.bear()->frame) + "/" + std::to_string(k.detail);
      made.push_back(name);
      return Cache<std::string>::Entry{.image = name, .crop = {}, .bytes = 10};
    });
  }
};

TEST(PictureCache, MakesEachKeyOnceAndTellsDetailsApart) {
  Names names;
  EXPECT_EQ(names.get(bear(1), 0).image, "1/0");
  EXPECT_EQ(names.get(bear(1, 2), 1).image, "1/2");
  // A hit: the time moves on to 2, while `made` gains nothing.
  EXPECT_EQ(names.get(bear(1), 2).last_used, 2);
  EXPECT_EQ(names.made, (std::vector<std::string>{"1/0", "1/2"}));
  EXPECT_EQ(names.cache.size(), 2u);
  EXPECT_EQ(names.cache.bytes(), 20u);
  EXPECT_EQ(names.cache.find(bear(1, 2))->last_used, 1);
  EXPECT_EQ(names.cache.find(Key{stage::PropKind(PropCode::Heart), 0}), nullptr);
}

TEST(PictureCache, TrimDropsTheLeastRecentlyUsedAndKeepsTheLastOne) {
  Names names;
  for (std::uint8_t f = 0; f < 4; ++f) names.get(bear(f), f);
  names.get(bear(0), 4);  // now the most recently used
  // Four entries weigh 40 bytes. Dropping frame 1 leaves 30, still over 25, and dropping frame 2
  // leaves 20, so frames 0 and 3 stay.
  names.cache.trim(25);
  EXPECT_EQ(names.cache.size(), 2u);
  EXPECT_NE(names.cache.find(bear(0)), nullptr);
  EXPECT_NE(names.cache.find(bear(3)), nullptr);
  names.cache.trim(0);
  EXPECT_EQ(names.cache.size(), 1u);
  EXPECT_NE(names.cache.find(bear(0)), nullptr);
  names.get(bear(1), 5);
  EXPECT_EQ(names.made.back(), "1/0") << "a dropped picture is made again";
}

TEST(PictureCache, ShrinkMakesTheLeastRecentlyUsedSmallerUntilTheBudgetHolds) {
  Names names;
  for (std::uint8_t f = 0; f < 4; ++f) names.get(bear(f), f);
  std::vector<int> shrunk;
  const auto halve = [&](Cache<std::string>::Entry& entry) {
    shrunk.push_back(entry.image[0] - '0');
    return entry.bytes / 2;
  };
  // Halving frame 0 takes the total from 40 to 35 and halving frame 1 takes it to 30, within 32,
  // so frames 2 and 3 are left alone.
  names.cache.shrink(32, halve);
  EXPECT_EQ(shrunk, (std::vector<int>{0, 1})) << "oldest first, and only as far as needed";
  EXPECT_EQ(names.cache.bytes(), 30u);
  // A budget of zero can't be met: each entry but the newest, frame 3, is halved once and the pass
  // ends with none dropped.
  names.cache.shrink(0, halve);
  EXPECT_EQ(shrunk, (std::vector<int>{0, 1, 0, 1, 2})) << "never the most recently used";
  EXPECT_EQ(names.cache.size(), 4u);
}

TEST(PictureCache, GrowthCountsTowardsTheBudgetAndDroppingGivesItBack) {
  Names names;
  names.cache.grew(names.get(bear(0), 0), 15);
  names.get(bear(1), 1);
  EXPECT_EQ(names.cache.bytes(), 35u);
  // Frame 0 has grown to 10 + 15 = 25 bytes, so dropping it must take 25 off the 35, not the 10 it
  // was made with.
  names.cache.drop_if([](const Key& key, const auto&) { return key.picture.bear()->frame == 0; });
  EXPECT_EQ(names.cache.bytes(), 10u);
  EXPECT_EQ(names.cache.find(bear(0)), nullptr);
  names.cache.clear();
  EXPECT_TRUE(names.cache.empty());
  EXPECT_EQ(names.cache.bytes(), 0u);
}

TEST(PictureCache, AMakerThatThrowsLeavesTheCacheAsItWas) {
  Names names;
  names.get(bear(0), 0);
  EXPECT_THROW(
      names.cache.get(bear(1), 1, [](const Key&) -> Cache<std::string>::Entry { throw 7; }), int);
  // Trimming to zero keeps one entry, the newest. A leftover for frame 1, stamped 1, would push
  // out frame 0 and its 10 bytes.
  names.cache.trim(0);
  EXPECT_EQ(names.cache.size(), 1u);
  EXPECT_EQ(names.cache.bytes(), 10u);
}

}  // namespace
}  // namespace pictures
