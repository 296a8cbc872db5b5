// Props: image sizes, colours, and pixels that prove the drawing.

#include "props/props.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../pen/probe.hpp"
#include "props/colours.hpp"

namespace props {
namespace {

using stage::PropCode;
using stage::PropKind;
using stage::Snack;

std::vector<PropKind> every_kind() {
  std::vector<PropKind> kinds;
  for (std::size_t c = 0; c < stage::kPropCount; ++c) kinds.emplace_back(static_cast<PropCode>(c));
  kinds.push_back(PropKind::snack_of(Snack::berry()));
  kinds.push_back(PropKind::snack_of(Snack::candy(3)));
  kinds.push_back(PropKind::bubble(true));
  return kinds;
}

TEST(PropImages, ImageIsTheBoxAtScaleRoundedUp) {
  struct Case {
    PropKind kind;
    float scale;
    pen::Extent extent;
  };
  const std::vector<Case> cases = {
      {PropCode::Shadow, 1, {124, 14}},
      {PropCode::Shadow, 0.7965f, {99, 12}},
      {PropKind::snack_of(Snack::berry()), 1, {24, 32}},
      {PropKind::snack_of(Snack::candy(0)), 2, {88, 52}},
      {PropKind::bubble(true), 0.5f, {75, 48}},
      {PropCode::Crumb, 0.3f, {3, 3}},
  };
  for (const Case& c : cases) {
    const pen::Pixels image = render(c.kind, c.scale);
    EXPECT_EQ((pen::Extent{image.width, image.height}), c.extent) << static_cast<int>(c.kind.code);
    EXPECT_EQ(image.rgba.size(), std::size_t{c.extent.width} * c.extent.height * 4);
  }
  for (const PropKind& kind : every_kind()) {
    EXPECT_EQ(extent(kind, 0.001f), (pen::Extent{2, 2}));
    EXPECT_EQ(extent(kind, 0), (pen::Extent{2, 2}));
  }
}

TEST(PropImages, EveryKindDrawsSomethingAndAlwaysTheSame) {
  for (const PropKind& kind : every_kind()) {
    const pen::Pixels image = render(kind, 1.5f);
    EXPECT_EQ(image, render(kind, 1.5f));
    int opaque = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 0;
    EXPECT_GT(opaque, 4) << static_cast<int>(kind.code);
  }
}

TEST(PropImages, CandyColoursRepeatEveryFive) {
  const CandyColours seven = candy_colours(7);
  EXPECT_EQ(seven, candy_colours(2));
  EXPECT_EQ(seven.main, rgb8(0xf2, 0xa3, 0x3a));
  EXPECT_EQ(seven.light, rgb8(0xff, 0xef, 0xc9));
  for (auto channel : {&Colour::r, &Colour::g, &Colour::b}) {
    EXPECT_LT(seven.dark.*channel, seven.main.*channel) << "the dark edge is a shade of the sweet";
    EXPECT_GT(seven.dark.*channel, 0);
  }
  EXPECT_EQ(seven.dark.a, 1);
  const pen::Pixels candy = render(PropKind::snack_of(Snack::candy(4)), 2);
  // Inside the sweet, clear of the swirl and the shine.
  EXPECT_TRUE(pen::testing::shows(candy, 44 - 10, 26 + 12, candy_colours(4).main));
}

TEST(PropImages, SoilMoundSitsOnTheGroundPoint) {
  for (auto [code, height] : {std::pair{PropCode::Sprout, 40}, std::pair{PropCode::Bush, 112}}) {
    const pen::Pixels image = render(code, 1);
    // Just above the ground point, in the middle of the mound.
    const auto ground = static_cast<std::uint32_t>(0.97f * static_cast<float>(height));
    EXPECT_TRUE(pen::testing::shows(image, image.width / 2 + 10, ground - 2, kSoil))
        << static_cast<int>(code);
  }
}

TEST(PropImages, SideBubbleIsMirroredButItsCryStillReadsLeftToRight) {
  const pen::Pixels left = render(PropKind::bubble(false), 1);
  const pen::Pixels right = render(PropKind::bubble(true), 1);
  ASSERT_EQ(left.width, 150u);
  // The letters stay between rows 18 and 57: there both images are the same, elsewhere mirrored.
  // Cairo flattens a mirrored curve a little differently, so edges may differ by a few steps.
  int mismatches = 0;
  for (std::uint32_t y = 0; y < left.height; ++y) {
    const bool letters = y >= 18 && y < 57;
    for (std::uint32_t x = 0; x < left.width; ++x) {
      const auto a = pen::pixel_at(left, x, y);
      const auto b = pen::pixel_at(right, letters ? x : left.width - 1 - x, y);
      for (int i = 0; i < 4; ++i) mismatches += std::abs(a[i] - b[i]) > 24;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(pen::testing::count_showing(left, kLetterRed), 500);
  EXPECT_TRUE(pen::testing::shows(left, 28, 93, kInk, 40));    // the tail tip at the lower left
  EXPECT_TRUE(pen::testing::shows(right, 121, 93, kInk, 40));  // and at the lower right
}

TEST(PropImages, CryLettersAreEvenlySpaced) {
  // Columns of the letter band that show any red, at 4 pixels per unit: B, o, r and v must stand
  // apart by about the same width of paper, or the word reads as "Bor v!".
  constexpr std::uint32_t kScale = 4;
  const pen::Pixels image = render(PropKind::bubble(false), kScale);
  std::vector<bool> inked(image.width);
  for (std::uint32_t x = 0; x < image.width; ++x) {
    for (std::uint32_t y = 18 * kScale; y < 57 * kScale && !inked[x]; ++y) {
      inked[x] = pen::testing::shows(image, x, y, kLetterRed, 60);
    }
  }
  std::vector<float> gaps;  // in units, between runs of inked columns
  for (std::uint32_t x = 1, start = 0; x < image.width; ++x) {
    if (!inked[x - 1] && inked[x] && start > 0)
      gaps.push_back(static_cast<float>(x - start) / kScale);
    if (inked[x - 1] && !inked[x]) start = x;
  }
  ASSERT_GE(gaps.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_GT(gaps[i], 3.0f) << i;
    EXPECT_NEAR(gaps[i], gaps[0], 1.0f) << i;
  }
}

TEST(PropImagesDeath, ImpossibleImageStops) {
  EXPECT_DEATH(render(PropCode::Shadow, 1e9f), "prop size");
}

}  // namespace
}  // namespace props
