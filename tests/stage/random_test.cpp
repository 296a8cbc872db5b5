// Known outputs of the generator, computed independently from the published wyrand definition.

#include "stage/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace stage {
namespace {

// Fixed seeds pin the generator's raw draws and what the helpers make of them. A stage takes its
// choices from such a generator, so a change in any helper's output or in how much it draws would
// change what a seed plays.
TEST(Rng, RawDrawsMatchWyrand) {
  Rng rng{11};
  EXPECT_EQ(rng.draw(), 0xe7920b14b3fab263ULL);
  EXPECT_EQ(rng.draw(), 0x69fe65fbe6ddc9f1ULL);
  EXPECT_EQ(rng.draw(), 0x800c4646118f7e3dULL);
}

TEST(Rng, DrawOperationsConsumeInOrder) {
  Rng units{11};
  // The raw draw is scaled by 2^64: 0xe792... from the test above becomes about 0.9046.
  EXPECT_DOUBLE_EQ(units.unit(), 0.9045721936745206);
  EXPECT_DOUBLE_EQ(units.unit(), 0.4140380611414606);

  Rng below{0};
  std::vector<std::uint64_t> got;
  for (int i = 0; i < 8; ++i) got.push_back(below.below(10));
  EXPECT_EQ(got, (std::vector<std::uint64_t>{6, 0, 0, 3, 0, 3, 6, 3}));

  Rng coins{0}, coins32{0};
  std::vector<int> bit0, bit31;
  for (int i = 0; i < 8; ++i) {
    bit0.push_back(coins.coin());
    bit31.push_back(coins32.coin32());
  }
  EXPECT_EQ(bit0, (std::vector<int>{0, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(bit31, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1}));

  Rng shuffler{7};
  std::array<int, 5> items{0, 1, 2, 3, 4};
  shuffler.shuffle(std::span<int>(items));
  EXPECT_EQ(items, (std::array<int, 5>{2, 1, 4, 0, 3}));
}

TEST(Rng, BelowStaysInRange) {
  Rng rng{123};
  // The range 1 leaves 0 as the sole result, and the last two ranges reach the top of 64 bits.
  for (std::uint64_t n : {1ULL, 2ULL, 3ULL, 7ULL, 1ULL << 63, ~0ULL}) {
    for (int i = 0; i < 200; ++i) EXPECT_LT(rng.below(n), n);
  }
  for (int i = 0; i < 1000; ++i) {
    const double u = rng.unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
}

}  // namespace
}  // namespace stage
