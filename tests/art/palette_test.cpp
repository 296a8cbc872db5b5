#include "art/palette.hpp"

#include <gtest/gtest.h>

#include "art/pen.hpp"

namespace art {
namespace {

float sum(Colour c) { return c.r + c.g + c.b; }

TEST(Palette, DerivesFurColoursFromTheBasePair) {
  const Palette big = palette_for(false);
  EXPECT_EQ(big.fur_main, rgb8(156, 107, 74));
  EXPECT_EQ(big.fur_pale, rgb8(233, 201, 166));
  EXPECT_FLOAT_EQ(big.fur_glow.r, 156 / 255.0f * 1.1f);
  EXPECT_FLOAT_EQ(big.fur_shade.g, 107 / 255.0f * 0.78f);
  EXPECT_FLOAT_EQ(big.fur_soft.b, (74 + 0.45f * (166 - 74)) / 255.0f);
  EXPECT_FLOAT_EQ(big.inner_ear.r, 233 / 255.0f * 0.96f);
  EXPECT_FLOAT_EQ(big.inner_ear.g, 201 / 255.0f * 0.80f);
  EXPECT_FLOAT_EQ(big.inner_ear.b, 166 / 255.0f * 0.78f);
  EXPECT_FLOAT_EQ(big.fur_dark.r, 156 / 255.0f * 0.6f);
  EXPECT_EQ(big.ink, rgb8(61, 20, 40));
  EXPECT_EQ(big.blush, rgb8(240, 138, 156));
  EXPECT_EQ(big.mouth_red, rgb8(224, 54, 95));
  EXPECT_EQ(big.white, rgb8(255, 255, 255));
  EXPECT_FALSE(big.little);
}

TEST(Palette, LittleBearIsLighterWithTheSameFace) {
  const Palette big = palette_for(false), little = palette_for(true);
  EXPECT_TRUE(little.little);
  EXPECT_EQ(little.fur_main, rgb8(224, 172, 120));
  for (auto fur : {&Palette::fur_main, &Palette::fur_glow, &Palette::fur_shade, &Palette::fur_soft,
                   &Palette::inner_ear, &Palette::fur_dark, &Palette::fur_pale}) {
    EXPECT_GT(sum(little.*fur), sum(big.*fur));
  }
  for (auto shared : {&Palette::ink, &Palette::blush, &Palette::mouth_red, &Palette::white}) {
    EXPECT_EQ(little.*shared, big.*shared);
  }
}

}  // namespace
}  // namespace art
