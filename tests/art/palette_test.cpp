/*
 * Checks the colours of both bears as `palette_for` returns them. The base fur pair, ink, blush,
 * mouth and white are compared with exact values, while the derived fur tones are held only to
 * their order, channel by channel, so their mixing can be tuned without touching the tests. A
 * second test compares the two bears with each other.
 */
#include "art/palette.hpp"

#include <gtest/gtest.h>

#include "art/pen.hpp"

namespace art {
namespace {

float sum(Colour c) { return c.r + c.g + c.b; }

TEST(Palette, DerivesFurColoursFromTheBasePair) {
  for (bool little : {false, true}) {
    SCOPED_TRACE(little ? "little bear" : "big bear");
    const Palette p = palette_for(little);
    EXPECT_EQ(p.little, little);
    EXPECT_EQ(p.fur_main, little ? rgb8(224, 172, 120) : rgb8(156, 107, 74));
    EXPECT_EQ(p.fur_pale, little ? rgb8(251, 230, 206) : rgb8(233, 201, 166));
    for (auto channel : {&Colour::r, &Colour::g, &Colour::b}) {
      const float main = p.fur_main.*channel, pale = p.fur_pale.*channel;
      // The glow lightens the fur but stays a colour; shade and dark darken it, dark the most.
      EXPECT_GE(p.fur_glow.*channel, main);
      // The little bear's red already starts at 224 of 255, so lightening it has little room
      // before the channel's limit of 1.
      EXPECT_LE(p.fur_glow.*channel, 1);
      EXPECT_LT(p.fur_shade.*channel, main);
      EXPECT_LT(p.fur_dark.*channel, p.fur_shade.*channel);
      EXPECT_GT(p.fur_soft.*channel, main);
      // Together with the line above, this keeps the soft fur strictly between the base pair in
      // each channel.
      EXPECT_LT(p.fur_soft.*channel, pale);
      EXPECT_LT(p.inner_ear.*channel, pale);
    }
    // The inner ear is the pale fur turned pinker: it loses less red than green or blue.
    EXPECT_GT(p.inner_ear.r / p.fur_pale.r, p.inner_ear.g / p.fur_pale.g);
    EXPECT_GT(p.inner_ear.r / p.fur_pale.r, p.inner_ear.b / p.fur_pale.b);
    EXPECT_EQ(p.ink, rgb8(61, 20, 40));
    EXPECT_EQ(p.blush, rgb8(240, 138, 156));
    EXPECT_EQ(p.mouth_red, rgb8(224, 54, 95));
    EXPECT_EQ(p.white, rgb8(255, 255, 255));
  }
}

TEST(Palette, LittleBearIsLighterWithTheSameFace) {
  const Palette big = palette_for(false), little = palette_for(true);
  EXPECT_TRUE(little.little);
  EXPECT_EQ(little.fur_main, rgb8(224, 172, 120));
  for (auto fur : {&Palette::fur_main, &Palette::fur_glow, &Palette::fur_shade, &Palette::fur_soft,
                   &Palette::inner_ear, &Palette::fur_dark, &Palette::fur_pale}) {
    // Brightness is compared as the sum of the channels, so a single channel need not be lighter.
    EXPECT_GT(sum(little.*fur), sum(big.*fur));
  }
  for (auto shared : {&Palette::ink, &Palette::blush, &Palette::mouth_red, &Palette::white}) {
    EXPECT_EQ(little.*shared, big.*shared);
  }
}

}  // namespace
}  // namespace art
