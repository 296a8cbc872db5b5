// The scripts the shows write: their lengths, sizes and the places they choose.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "stage/stage.hpp"

namespace stage {
namespace {

using testing::act_seconds;
using testing::kScreen;
using testing::stage_at;

// Scripts are written here but not played: write leaves the stage as it is, draws from the
// generator it is given and returns a list of beats. The tests pick beats by position or by type
// and check their numbers. Since a script closes with a Face beat, the last real action is found
// at size() - 2. Stages from stage_at have no ledges until a test sets some, so window shows fall
// back to a dance.
TEST(Scripts, EveryScriptEndsFacingRight) {
  Rng rng{2};
  for (const ShowInfo& info : kShows) {
    const Script script = stage_at(640, 200).write(info.show, rng);
    EXPECT_EQ(script.back(), Beat(Face{Who::Big, false})) << info.name;
  }
}

TEST(Scripts, HowLongTheSimpleShowsHoldTheirPoses) {
  Rng rng{2};
  for (int i = 0; i < 20; ++i) {
    const double wave = act_seconds(stage_at(640, 200).write(Show::Wave, rng));
    // Wave has two possible lengths and the generator picks one, so either is accepted in each of
    // the twenty rounds.
    EXPECT_TRUE(std::abs(wave - 3.1) < 1e-9 || std::abs(wave - 3.9) < 1e-9) << wave;
  }
  EXPECT_NEAR(act_seconds(stage_at(640, 200).write(Show::Borv, rng)), 2.7, 1e-9);
  EXPECT_NEAR(act_seconds(stage_at(640, 200).write(Show::Wiggle, rng)), 6.02, 1e-9);
  // Without ledges a window show is a four-second dance.
  const Script sit = stage_at(640, 200).write(Show::Sit, rng);
  ASSERT_EQ(sit.size(), 2u);
  EXPECT_EQ(sit[0], Beat(Act{.seconds = 4.0, .big = PoseCode::Dance}));
}

TEST(Scripts, CloserGrowsTheBearByTheAreasHeight) {
  struct Case {
    double height, size;
  };
  // Height 400 gives a size of about 1.83. Height 1000 would give 4.58 and is held at 1.9; height
  // 200 would give 0.92 and is raised to 1.
  for (const Case c : {Case{400, 400 / 218.36}, Case{1000, 1.9}, Case{200, 1.0}}) {
    Rng rng{4};
    const Stage st = stage_at(300, 100, Lead::Yes, Area{0, 0, 1280, c.height});
    const Script script = st.write(Show::Closer, rng);
    const auto& walk = std::get<Move>(script[0]);
    EXPECT_NEAR(walk.big->size, c.size, 1e-12) << c.height;
    // The third beat brings the bear back to its usual size, so the growth does not outlast the
    // show.
    EXPECT_EQ(std::get<Move>(script[2]).big->size, 1);
  }
}

TEST(Scripts, WindowShowsShrinkTheBearToFitTheLedge) {
  struct Case {
    Ledge ledge;
    double size;
  };
  // The first ledge is 100 points wide and a bear of size 1 needs 140, hence 100 / 140. The second
  // is wide but has just 60 points of screen above it, which forces the smallest size. The third
  // limits nothing.
  const std::vector<Case> cases = {
      {Ledge{.left = 100, .top = 300, .lo = 100, .hi = 200, .window = 7}, 100.0 / 140},
      {Ledge{.left = 100, .top = 660, .lo = 100, .hi = 600, .window = 7}, 0.35},
      {Ledge{.left = 100, .top = 300, .lo = 100, .hi = 900, .window = 7}, 1.0},
  };
  for (const Case& c : cases) {
    for (Show show : {Show::Sit, Show::WindowDance}) {
      Rng rng{8};
      Stage st = stage_at(640, 100);
      st.ledges = {c.ledge};
      const Script script = st.write(show, rng);
      const auto& up = std::get<Hop>(script[1]);
      EXPECT_NEAR(up.to.size, c.size, 1e-12);
      // A sitting bear hangs 22 points below the edge at size 1, and less when smaller; a dancing
      // one stands on the edge itself.
      const double drop = show == Show::Sit ? 22 * c.size : 0;
      EXPECT_NEAR(up.to.y, c.ledge.top - drop, 1e-9);
      EXPECT_EQ(script[2], Beat(Perch{c.ledge}));
      const auto& down = std::get<Hop>(script[script.size() - 2]);
      // The hop down drops at least 110 points, or to within 10 points of the bottom when the
      // ledge is lower than that. From 300 the bear lands at 190 or below.
      EXPECT_GE(c.ledge.top - down.to.y, std::min(110.0, c.ledge.top - 10) - 1e-9);
      EXPECT_EQ(down.to.size, 1);
    }
  }
}

TEST(Scripts, CandiesAreSpreadOutAndEatenLastFirst) {
  Rng rng{21};
  for (int round = 0; round < 10; ++round) {
    const Script script = stage_at(640, 200).write(Show::Candy, rng);
    std::vector<Cue> placed;
    std::vector<std::uint32_t> taken;
    for (const Beat& beat : script) {
      if (const auto* act = std::get_if<Act>(&beat)) {
        for (const Cue& cue : act->cues) {
          if (cue.effect == Effect::PlaceSnack) placed.push_back(cue);
          if (cue.effect == Effect::TakeSnack) taken.push_back(cue.id);
        }
      }
    }
    ASSERT_TRUE(placed.size() == 3 || placed.size() == 4);
    std::vector<std::uint32_t> reversed;
    // The test comes before the decrement, so the unsigned index stops at 0 instead of wrapping
    // round.
    for (std::size_t i = placed.size(); i-- > 0;) reversed.push_back(placed[i].id);
    EXPECT_EQ(taken, reversed);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(placed[i].colour, placed[j].colour);
    }
  }
  // On a tiny area no place satisfies the rules; the thirteenth candidate is taken anyway.
  Rng tiny_rng{21};
  const Stage tiny = stage_at(150, 50, Lead::Yes, Area{0, 0, 300, 300});
  EXPECT_GT(tiny.write(Show::Candy, tiny_rng).size(), 10u);
}

TEST(Scripts, ExploreAlwaysDrawsSevenDestinationsPerActivity) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    Rng rng{seed};
    stage_at(640, 200).write(Show::Explore, rng);
    Rng counted{seed};
    // Four draws shuffle the activities; three activities draw seven points of two units each.
    for (int i = 0; i < 4 + 3 * 7 * 2; ++i) counted.draw();
    // A draw moves the state on by a fixed step, so equal states mean equally many draws. Here
    // that is 4 + 42 = 46 for each seed, whichever destinations are used in the end.
    EXPECT_EQ(rng.state, counted.state);
  }
}

TEST(Scripts, TagEndsWithTheBigBearBesideTheLittleOne) {
  Rng rng{13};
  for (int round = 0; round < 20; ++round) {
    const Script script = stage_at(640, 200).write(Show::Tag, rng);
    const Move* last = nullptr;
    for (const Beat& beat : script) {
      const auto* move = std::get_if<Move>(&beat);
      // Moves of a single bear belong to the chase; the last Move of both is the one that brings
      // them together.
      if (move && move->big && move->little) last = move;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(std::abs(last->big->x - last->little->x), 92, 1e-9);
    EXPECT_EQ(last->big->y, last->little->y);
    EXPECT_EQ(std::get<LittleOut>(script[script.size() - 2]), LittleOut{});
  }
}

TEST(Scripts, FarSpotIsFarWhenItCanBe) {
  Rng rng{17};
  const Stage st = stage_at(100, 100);
  for (int i = 0; i < 50; ++i) {
    const Spot far = st.far_spot(rng);
    EXPECT_EQ(far.size, 1);
    // The distance is at least 0.35 of the screen's width, 448 points, which a bear standing near
    // a corner can reach.
    EXPECT_GE(std::hypot(far.x - 100, far.y - 100), 0.35 * 1280);
  }
}

TEST(Scripts, LittleBearComesInAtTheNearSideAndStopsBesideTheBigOne) {
  const Stage st = stage_at(1100, 200);
  const auto [beats, spot] = st.little_bear_arrives(1100, 200);
  // 1100 is nearer to the right side, so the little bear starts there, half its own width inside
  // the area.
  EXPECT_EQ(std::get<LittleIn>(beats[0]).at.x, 1280 - kBearHalfWidth * kLittleSize);
  // No room on the right: it stops on the big bear's left.
  EXPECT_NEAR(spot.x, 1100 - 170, 1e-9);
  const Script out = st.little_bear_leaves(spot, 1100);
  // The fourth beat takes it out on the side it came from, although it stood on the big bear's
  // left.
  EXPECT_EQ(std::get<Move>(out[3]).little->x, 1280 - kBearHalfWidth * kLittleSize);
}

}  // namespace
}  // namespace stage
