// Cue effects and how props move, pop, spin and vanish with age.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "stage/stage.hpp"

namespace stage {
namespace {

using testing::stage_at;

// Cues are fired straight at a stage from stage_at, without a script, and the props they leave are
// read back from st.props. A new prop goes to the end of that list, so an index tells which cue
// made it. Where a prop is, how large and how turned follows from its age, which the tests set by
// hand or advance with step.
TEST(Cues, BubbleGoesLeftWhenThereIsNoRoomOnTheRight) {
  Rng rng{1};
  Stage roomy = stage_at(600, 200);
  roomy.fire(Cue::bubble(0), rng);
  EXPECT_EQ(roomy.props[0].kind, PropKind::bubble(false));
  EXPECT_EQ(roomy.props[0].to, (Point{644, 368}));

  Stage cramped = stage_at(1180, 200);
  cramped.fire(Cue::bubble(0), rng);
  EXPECT_EQ(cramped.props[0].kind, PropKind::bubble(true));
  EXPECT_EQ(cramped.props[0].to.x, 1180 - 44);
}

TEST(Cues, TheGardenGrowsWhereTheSproutWas) {
  Rng rng{1};
  Stage bare = stage_at(600, 200);
  bare.fire(Cue::of(0, Effect::GrowBush), rng);
  EXPECT_EQ(bare.props[0].to, (Point{728, 202}));

  Stage st = stage_at(600, 200);
  // Facing left mirrors the 128-point offset: 600 - 128 = 472, where the bare stage gave 600 + 128
  // = 728.
  st.big.facing_left = true;
  st.fire(Cue::of(0, Effect::PlantSprout), rng);
  EXPECT_EQ(st.props[0].to, (Point{472, 202}));
  st.props[0].age = 1;
  st.fire(Cue::of(0, Effect::GrowBush), rng);
  EXPECT_EQ(st.props[1].to, st.props[0].to);
  // The sprout is 1 s old when the bush comes, so it starts to vanish 0.4 s later, at 1 + 0.4.
  EXPECT_EQ(st.props[0].fade_at, 1.4);
  st.fire(Cue::add_berry(0, 2), rng);
  EXPECT_EQ(st.props[2].id, berry_id(2));
  EXPECT_EQ(st.props[2].to, (Point{472 + 20, 202 + 82}));

  st.fire(Cue::take_snack(0, berry_id(2)), rng);
  EXPECT_EQ(st.props[2].id, kNoId) << "a picked berry's id is freed";
  EXPECT_EQ(st.props[2].fade_at, 0.2);
  st.fire(Cue::of(0, Effect::ClearGarden), rng);
  // Clearing sets the bush's fade time to its present age, so it starts to vanish at once.
  EXPECT_EQ(st.props[1].fade_at, st.props[1].age);
  EXPECT_EQ(st.props[2].fade_at, 0.2) << "not cleared again";
  // No prop holds the freed id any more, so a second pick changes nothing: sprout, bush and berry
  // remain.
  st.fire(Cue::take_snack(0, berry_id(2)), rng);
  EXPECT_EQ(st.props.size(), 3u);
}

TEST(Cues, EveryPropIsKeptInsideTheArea) {
  Rng rng{1};
  Stage st = stage_at(100, 20);
  // The place asked for lies outside the area, so the candy is moved in until half its box fits:
  // 30.8 and 18.2 points.
  st.fire(Cue::place_snack(0, 3, candy_id(0), -50, -40), rng);
  const Prop& candy = st.props[0];
  // A candy's box at prop scale 1.4, anchored in its middle.
  EXPECT_DOUBLE_EQ(candy.to.x, 0.5 * 44 * 1.4);
  EXPECT_DOUBLE_EQ(candy.to.y, 0.5 * 26 * 1.4);
  for (int i = 0; i < 6; ++i) st.fire(Cue::sparkles(0, Who::Big), rng);
  for (const Prop& p : st.props) {
    EXPECT_GE(p.from.x, 0);
    EXPECT_GE(p.from.y, 0);
  }
}

TEST(Props, PopOvershootsThenSettles) {
  Prop bush{.scale = 1, .pop = 1.8};
  bush.age = 0;
  EXPECT_DOUBLE_EQ(size(bush), 0);
  double peak = 0, peak_age = 0;
  for (double a = 0; a <= 1.8; a += 0.01) {
    bush.age = a;
    if (size(bush) > peak) {
      peak = size(bush);
      peak_age = a;
    }
  }
  EXPECT_NEAR(peak, 1.10, 0.01);
  EXPECT_NEAR(peak_age, 1.04, 0.03);
  bush.age = 1.8;
  EXPECT_DOUBLE_EQ(size(bush), 1);
}

TEST(Props, AHeartRisesAndVanishesBeforeItArrives) {
  Rng rng{1};
  Stage st = stage_at(600, 200);
  st.fire(Cue::hearts(0, Who::Big), rng);
  Prop heart = st.props[0];
  EXPECT_EQ(position(heart), heart.from);
  heart.age = 1.5;
  EXPECT_EQ(position(heart), heart.to);
  EXPECT_EQ(size(heart), 0);
  heart.age = 1.1;
  EXPECT_GT(size(heart), 0);
  // 36 steps of 0.04 s reach age 1.44, short of the 1.5 at which the copy above arrives.
  for (int i = 0; i < 36; ++i) st.step(rng, 0.04);
  EXPECT_TRUE(st.props.empty()) << "removed 0.3 s after it starts to vanish";
}

TEST(Props, AThrowArcsAndSpins) {
  const Prop thrown{.from = {0, 0},
                    .to = {100, 0},
                    .travel = 1,
                    .arc = 20,
                    .scale = 1,
                    .angle = 10,
                    .spin = 120,
                    .age = 0.5};
  EXPECT_EQ(position(thrown), (Point{50, 20}));
  EXPECT_DOUBLE_EQ(angle(thrown), 70);
  Prop glide = thrown;
  // Half-way, an even and a smoothed glide both give 50, so a quarter of the travel is used to
  // tell them apart.
  glide.arc = 0;
  glide.age = 0.25;
  EXPECT_DOUBLE_EQ(position(glide).x, 100 * smoothstep(0.25));
}

}  // namespace
}  // namespace stage
