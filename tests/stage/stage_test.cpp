// Creating, playing, stopping and Night Time; and determinism across every show.

#include "stage/stage.hpp"

#include <gtest/gtest.h>

#include "fixture.hpp"
#include "main/pretend_screen.hpp"

namespace stage {
namespace {

using testing::kScreen;
using testing::stage_at;

// A stage is taken through its life: created, told to play, stepped, stopped, and sent into and
// out of the night. The generator belongs to the caller and is passed to the calls that make
// choices, so its state shows whether a call drew anything. That matters because two stages with
// equal seeds stay alike just as long as they draw equally often.
TEST(Stage, NewStageRunsFirstThenShowsUnlessToldAShow) {
  Rng rng{11};
  Stage idle = Stage::create(kScreen, Lead::Yes, std::nullopt, rng, 180);
  EXPECT_EQ(idle.scale, 180.0 / 226);
  EXPECT_EQ(idle.fade, 0);
  EXPECT_TRUE(idle.big.present);
  EXPECT_FALSE(idle.little.present);
  idle.step(rng, 0.04);
  ASSERT_EQ(idle.script.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Move>(idle.script.front()));
  EXPECT_FALSE(idle.show);
  double t = 0;
  // The time limit keeps a stage that never starts a show from hanging the test.
  while (!idle.show && t < 30) {
    idle.step(rng, 0.04);
    t += 0.04;
  }
  EXPECT_TRUE(idle.show) << "a show follows the first run";

  Stage told = Stage::create(kScreen, Lead::Yes, Show::Borv, rng, 180);
  EXPECT_EQ(told.show, Show::Borv);
  EXPECT_FALSE(told.script.empty());
}

TEST(Stage, BearIsPlacedInsideItsBoundsAndTheLowerBoundWinsOnANarrowArea) {
  Rng rng{3};
  for (int i = 0; i < 50; ++i) {
    const Stage st = Stage::create(kScreen, Lead::Yes, std::nullopt, rng, 226);
    EXPECT_GE(st.big.x, kBearHalfWidth);
    EXPECT_LE(st.big.x, 1280 - kBearHalfWidth);
    EXPECT_GE(st.big.y, kBearBelow);
    EXPECT_LE(st.big.y, 720 - kBearAbove);
  }
  // The area is 150 points wide, too narrow for the bear's half-width on both sides. The left
  // bound is then the one that is kept.
  const Stage narrow = Stage::create(Area{100, 0, 250, 720}, Lead::Yes, std::nullopt, rng, 226);
  EXPECT_EQ(narrow.big.x, 100 + kBearHalfWidth);
}

TEST(Stage, PlayIsIgnoredWhileLeaving) {
  Rng rng{5};
  Stage st = stage_at(600, 200);
  st.leaving = true;
  st.play(Show::Candy, rng);
  EXPECT_FALSE(st.show);
  EXPECT_TRUE(st.script.empty());
  EXPECT_EQ(rng.state, 5u) << "nothing was drawn";
}

TEST(Stage, StopClearsTheShowAndLimitsTheBearsSize) {
  Rng rng{5};
  // The size is held between 0.35 and 1.9, not set back to 1, so the bear does not jump in size
  // when a show is stopped.
  for (auto [size, kept] : {std::pair{1.9, 1.9}, {2.5, 1.9}, {0.2, 0.35}, {1.0, 1.0}}) {
    Stage st = stage_at(600, 100);
    st.play(Show::Candy, rng);
    // Eight seconds of the show let it put out props for stop to clear.
    for (int i = 0; i < 200; ++i) st.step(rng, 0.04);
    st.little.present = true;
    st.big.size = size;
    st.big.lift = 12;
    st.stop();
    EXPECT_FALSE(st.show);
    EXPECT_TRUE(st.script.empty());
    EXPECT_EQ(st.big.size, kept);
    EXPECT_EQ(st.big.lift, 0);
    EXPECT_TRUE(st.little.leaving);
    // Stopping gives the props a fade time no later than their age, so they start to vanish at
    // once. Reading fade_at without a test relies on that.
    for (const Prop& p : st.props) EXPECT_LE(*p.fade_at, p.age);
    if (size != 1.0) {
      // The next script makes up for the size that stop kept; at size 1 no such Move is required.
      const Script next = st.write(Show::Wave, rng);
      const auto* resize = std::get_if<Move>(&next.front());
      ASSERT_NE(resize, nullptr) << "a resized bear first walks back to size 1";
      EXPECT_EQ(resize->big->size, 1);
    }
  }
}

TEST(Stage, NightTimeMakesOneSetOfFirefliesAndEndingItStopsTheShow) {
  Rng rng{9};
  Stage st = stage_at(600, 100);
  st.ledges = {Ledge{.left = 0, .top = 300, .lo = 0, .hi = 400, .window = 1}};
  st.play(Show::Wiggle, rng);
  set_night(st, true, kScreen, rng);
  // The second call with night already on must neither draw nor add to the nine fireflies, so the
  // state is remembered here.
  const Rng after_first = rng;
  set_night(st, true, kScreen, rng);
  EXPECT_EQ(rng.state, after_first.state);
  EXPECT_EQ(st.fireflies.size(), 9u);
  EXPECT_TRUE(st.ledges.empty());
  EXPECT_EQ(st.show, Show::Wiggle) << "the show goes on into the night";
  for (const Firefly& f : st.fireflies) {
    EXPECT_TRUE(f.x >= 0 && f.x < 1280 && f.y >= 0 && f.y < 720);
  }
  // Ending the night also hands over a new area, and the stage takes it on while dropping the show
  // that the start of the night had left running.
  set_night(st, false, Area{0, 0, 1280, 700}, rng);
  EXPECT_FALSE(st.show);
  EXPECT_EQ(st.area.max_y, 700);
  // The lights go out over half a second, then are gone.
  for (int i = 0; i < 30 && !st.fireflies.empty(); ++i) st.step(rng, 0.04);
  EXPECT_TRUE(st.fireflies.empty());
}

// Every show, twice from the same seed: the same sprites at every one of thousands of steps.
TEST(Stage, SameSeedSameSprites) {
  for (const ShowInfo& info : kShows) {
    SCOPED_TRACE(info.name);
    // Two generators are needed, for with a shared one each stage would take draws away from the
    // other.
    Rng rng_a{42}, rng_b{42};
    Stage a = Stage::create(kScreen, Lead::Yes, std::nullopt, rng_a, 180);
    Stage b = Stage::create(kScreen, Lead::Yes, std::nullopt, rng_b, 180);
    // With ledges in place the window shows climb a window instead of falling back to a dance.
    a.ledges = b.ledges = bear_ledges(tools::pretend_outlines(), kScreen, a.scale);
    a.play(info.show, rng_a);
    b.play(info.show, rng_b);
    for (int i = 0; i < 3000; ++i) {
      a.step(rng_a, 0.04);
      b.step(rng_b, 0.04);
      // The test ends at the first difference, since the steps after it would differ as a
      // consequence.
      ASSERT_EQ(a.sprites(), b.sprites()) << "step " << i;
    }
    // This also catches a draw that has not yet shown in any sprite.
    EXPECT_EQ(rng_a.state, rng_b.state);
  }
}

}  // namespace
}  // namespace stage
