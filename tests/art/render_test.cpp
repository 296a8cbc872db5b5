// The bear renderer as a whole: buffer sizes, placement, determinism and features that must show.

#include "art/render.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../pen/probe.hpp"
#include "art/palette.hpp"
#include "art/pen.hpp"
#include "props/colours.hpp"

namespace art {
namespace {

using stage::BearPicture;
using stage::PoseCode;
using stage::Snack;

BearPicture bear(PoseCode code, int level = 10, int frame = 0, bool little = false) {
  return {little, code, static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(frame)};
}

constexpr Colour kBowFill = rgb8(242, 127, 165);

TEST(Render, BufferSizeFollowsTheHeight) {
  struct Case {
    std::uint32_t size;
    Extent extent;
  };
  for (const Case& c : std::vector<Case>{
           {0, {18, 16}}, {1, {18, 16}}, {16, {18, 16}}, {226, {250, 226}}, {300, {332, 300}}}) {
    EXPECT_EQ(bear_extent(c.size), c.extent) << c.size;
  }
  const Pixels small = render(bear(PoseCode::Walk), 1);
  EXPECT_EQ(small.width, 18u);
  EXPECT_EQ(small.height, 16u);
  EXPECT_EQ(small.rgba.size(), 18u * 16 * 4);
}

TEST(Render, BearStandsOnTheFootLineAtTheCentre) {
  const Pixels p = render(bear(PoseCode::Walk, 0), 226);  // one pixel per unit
  const Palette palette = palette_for(false);
  // The belly on the centre line, a foot, and nothing below the feet.
  EXPECT_TRUE(pen::testing::shows(p, 105 + 20, 140 + 14, palette.fur_pale));
  EXPECT_EQ(pixel_at(p, 80 + 20, 198 + 14)[3], 255);
  EXPECT_EQ(pixel_at(p, 80 + 20, 208 + 14)[3], 0);
  EXPECT_EQ(pixel_at(p, 2, 2)[3], 0);
}

TEST(Render, SamePictureGivesTheSameBytes) {
  for (const BearPicture& b : {bear(PoseCode::Dance, 10, 5, true), bear(PoseCode::Wiggle, 7, 3)}) {
    EXPECT_EQ(render(b, 120), render(b, 120));
  }
}

TEST(Render, LevelZeroDrawsEveryStandingFrontPoseAsTheNeutralBear) {
  const Pixels neutral = render(bear(PoseCode::Walk, 0), 100);
  for (PoseCode code :
       {PoseCode::Look, PoseCode::Wave, PoseCode::Roar, PoseCode::Dance, PoseCode::Hop,
        PoseCode::Stoop, PoseCode::Reach, PoseCode::Cheer, PoseCode::Hug, PoseCode::Nuzzle}) {
    EXPECT_EQ(render(bear(code, 0), 100), neutral) << static_cast<int>(code);
  }
  // No snack without the raised paw to hold it.
  EXPECT_EQ(render({false, stage::Pose::eat(Snack::berry()), 0, 0}, 100), neutral);
  EXPECT_NE(render(bear(PoseCode::Sit, 0), 100), neutral);
  EXPECT_NE(render(bear(PoseCode::Wiggle, 0), 100), neutral);
}

TEST(Render, BackViewsShowNoFace) {
  const Colour ink = palette_for(false).ink;
  EXPECT_GT(pen::testing::count_showing(render(bear(PoseCode::Walk), 226), ink), 50);
  for (PoseCode code : {PoseCode::Wiggle, PoseCode::WalkAway}) {
    for (bool little : {false, true}) {
      EXPECT_EQ(pen::testing::count_showing(render(bear(code, 10, 5, little), 226), ink), 0);
    }
  }
}

TEST(Render, NothingShowsAboveTheHeadAndEars) {
  // Over the crown (top at y 50), in the notches between the ears and the head (54.5 there), and
  // above the ears' outer edges, where the body's fur and outline would peek out if they reached
  // above the head.
  constexpr std::array<Point, 5> kAbove{{{105, 45}, {84, 48}, {126, 48}, {63, 43}, {147, 43}}};
  for (PoseCode code : {PoseCode::Walk, PoseCode::Sit, PoseCode::Wiggle}) {
    const Pixels p = render(bear(code, 0), 226);  // one pixel per unit, picture at (20, 14)
    for (Point a : kAbove) {
      const auto x = static_cast<std::uint32_t>(a.x) + 20, y = static_cast<std::uint32_t>(a.y) + 14;
      EXPECT_EQ(pixel_at(p, x, y)[3], 0) << static_cast<int>(code) << " at " << a.x << ", " << a.y;
    }
  }
}

TEST(Render, OnlyTheLittleBearWearsTheBow) {
  for (PoseCode code : {PoseCode::Walk, PoseCode::Hug, PoseCode::WalkAway}) {
    EXPECT_GT(pen::testing::count_showing(render(bear(code, 10, 0, true), 226), kBowFill), 20);
    EXPECT_EQ(pen::testing::count_showing(render(bear(code, 10, 0, false), 226), kBowFill), 0);
  }
}

TEST(Render, EatingBearHoldsItsSnackUntilTheLastBite) {
  const auto eat = [](int frame) {
    return render({false, stage::Pose::eat(Snack::candy(1)), 10, static_cast<std::uint8_t>(frame)},
                  226);
  };
  const Colour candy = props::candy_colours(1).main;
  EXPECT_GT(pen::testing::count_showing(eat(0), candy), 20);
  EXPECT_EQ(pen::testing::count_showing(eat(40), candy), 0);
}

TEST(RenderDeath, ImpossibleBufferStops) {
  EXPECT_DEATH(render(bear(PoseCode::Walk), 100000), "bear size");
}

}  // namespace
}  // namespace art
