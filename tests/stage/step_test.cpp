// Stepping: the time limit, Moves, Acts and their turns, cues, riding a window, the bag, going
// home.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "stage/stage.hpp"

namespace stage {
namespace {

using testing::kScreen;
using testing::stage_at;

// A stage whose script is just `beats`, started from where its bears stand.
Stage scripted(std::vector<Beat> beats, double x = 600, double y = 200) {
  Stage st = stage_at(x, y);
  st.script.assign(beats.begin(), beats.end());
  // A show is marked as running so that a test can see it end; which one it is has no effect on
  // the beats given.
  st.show = Show::Wave;
  // Moves are measured from beat_start, so it has to match where the big bear stands when beats
  // are put in by hand.
  st.beat_start = {Spot{st.big.x, st.big.y, st.big.size}, Spot{0, 0, kLittleSize}};
  return st;
}

// Steps until the first beat of the script has ended; returns the seconds that took.
double time_beat(Stage& st, Rng& rng, double dt, double limit = 30) {
  const std::size_t beats = st.script.size();
  double t = 0;
  // A finished beat leaves the script, so a shorter script marks its end. The result can be up to
  // one step too long, which the tolerances of the callers allow for.
  while (st.script.size() == beats && t < limit) {
    st.step(rng, dt);
    t += dt;
  }
  return t;
}

TEST(Step, TimeStepsAreLimitedToATenthOfASecond) {
  Rng rng{1};
  Stage st = scripted({Act{.seconds = 10, .big = PoseCode::Wave}});
  st.props.push_back(Prop{.scale = 1});
  st.step(rng, 5);
  EXPECT_DOUBLE_EQ(st.props[0].age, 0.1);
  // A negative step counts as no time, so the age stays at 0.1.
  st.step(rng, -1);
  EXPECT_DOUBLE_EQ(st.props[0].age, 0.1);
}

TEST(Step, MoveDurationsAndWalkingAway) {
  Rng rng{1};
  // The second Act keeps the script from running empty, which would let the stage go on to
  // something of its own.
  Stage still = scripted({Move{.big = Spot{600, 200, 1}}, Act{.seconds = 5}});
  still.step(rng, 0.04);
  EXPECT_EQ(still.script.size(), 1u) << "a Move to where the bear stands ends at once";
  EXPECT_EQ(still.big.pose, Pose(PoseCode::Walk));

  Stage shrink = scripted({Move{.big = Spot{600, 200, 0.5}}, Act{.seconds = 5}});
  shrink.step(rng, 0.01);
  EXPECT_EQ(shrink.big.next_pose, Pose(PoseCode::WalkAway));
  // The time to change size grows with the logarithm of the ratio, so halving takes 3.4 * ln 2,
  // about 2.36 s. The 0.01 is the step already taken above.
  EXPECT_NEAR(time_beat(shrink, rng, 0.01) + 0.01, 3.4 * std::log(2.0), 0.011);
  EXPECT_EQ(shrink.big.size, 0.5);

  // 400 points at 0.6 × 226 points a second, twice as fast at pace 2.
  Stage run = scripted({Move{.big = Spot{1000, 200, 1}, .pace = 2}, Act{.seconds = 5}});
  // 400 / 135.6 is about 2.95 s, and pace 2 halves it to about 1.47 s.
  EXPECT_NEAR(time_beat(run, rng, 0.01), 400 / (0.6 * 226) / 2, 0.011);
  EXPECT_EQ(run.big.x, 1000);
}

TEST(Step, AnActTurnsFirstThenEasesInAndOut) {
  Rng rng{1};
  Stage st = scripted({Act{.seconds = 1.0, .big = PoseCode::Wiggle}, Act{.seconds = 5}});
  double t = 0;
  while (st.big.pose != Pose(PoseCode::Wiggle)) {
    st.step(rng, 0.01);
    t += 0.01;
    EXPECT_EQ(st.beat_time, 0) << "the Act waits while the bear turns";
    EXPECT_EQ(st.big.clock, 0);
  }
  EXPECT_NEAR(t, 0.16, 0.015) << "the picture switches half-way through the turn";
  t += time_beat(st, rng, 0.01);
  // The turn takes about 0.3 s and is not counted in the Act's own second, so the beat lasts about
  // 1.3 s in all.
  EXPECT_NEAR(t, 1.3, 0.03);
  EXPECT_EQ(st.big.pose, Pose(PoseCode::Wiggle)) << "a back pose is kept after its Act";

  // The Act asks the big bear first: while it turns, the little bear is not asked yet.
  Stage both = scripted(
      {Act{.seconds = 1.0, .big = PoseCode::Wiggle, .little = PoseCode::Wave}, Act{.seconds = 5}});
  both.little = Bear{.x = 700, .y = 200, .size = kLittleSize, .alpha = 1, .little = true};
  both.step(rng, 0.01);
  EXPECT_EQ(both.little.next_pose, Pose(PoseCode::Walk));
  while (both.big.turn > 0 || both.big.pose != Pose(PoseCode::Wiggle)) both.step(rng, 0.01);
  // The step in which the big bear gets ready does not yet ask the little one; that takes one
  // more.
  both.step(rng, 0.01);
  EXPECT_EQ(both.little.next_pose, Pose(PoseCode::Wave));

  // A short Act has no middle between its ease-in and ease-out: its clock never runs.
  Stage brief = scripted({Act{.seconds = 0.7, .big = PoseCode::Wave}, Act{.seconds = 5}});
  double top_level = 0;
  // Both beats are in the script for as long as the brief Act lasts, so the loop ends with it.
  while (brief.script.size() == 2) {
    brief.step(rng, 0.01);
    EXPECT_EQ(brief.big.clock, 0);
    top_level = std::max(top_level, brief.big.level);
  }
  EXPECT_NEAR(top_level, 1, 0.03);
}

TEST(Step, CuesFireInListOrderWhenTheirTimeComes) {
  Rng rng{1};
  Stage st = scripted(
      {Act{.seconds = 2,
           .big = PoseCode::Roar,
           .cues = {Cue::bubble(0), Cue::hearts(0, Who::Big), Cue::of(1.0, Effect::Dig)}}});
  // Both cues at time 0 fire in this one step, and the order of the props shows the order of the
  // list.
  st.step(rng, 0.04);
  ASSERT_EQ(st.props.size(), 2u);
  EXPECT_EQ(st.props[0].kind, PropKind::bubble(false));
  EXPECT_EQ(st.props[1].kind, PropKind(PropCode::Heart));
  while (st.beat_time < 0.95) st.step(rng, 0.04);
  EXPECT_EQ(st.props.size(), 2u);
  st.step(rng, 0.04);
  st.step(rng, 0.04);
  // The two steps carry the beat from just past 0.95 s over the 1.0 at which Dig is due, and Dig
  // adds five props to the two.
  EXPECT_EQ(st.props.size(), 7u);
}

TEST(Step, TheBearRidesAMovedWindowAndFallsOffAClosedOne) {
  Rng rng{1};
  const Ledge ledge{.left = 400, .top = 300, .lo = 400, .hi = 900, .window = 4};
  // The bear sits 22 points below the edge: 300 - 22 = 278.
  Stage st = scripted({Act{.seconds = 7.5, .big = PoseCode::Sit}}, 600, 278);
  st.ledges = {ledge};
  st.ledge = ledge;
  st.step(rng, 0.04);
  Ledge moved = ledge;
  moved.left += 30;
  moved.lo += 30;
  moved.hi += 30;
  moved.top -= 10;
  // The moved ledge is known again by its window number. It went 30 right and 10 down, and the
  // bear goes with it from (600, 278) to (630, 268) without leaving the show.
  st.ledges = {moved};
  st.step(rng, 0.04);
  EXPECT_DOUBLE_EQ(st.big.x, 630);
  EXPECT_DOUBLE_EQ(st.big.y, 268);
  EXPECT_EQ(st.ledge, moved);
  EXPECT_EQ(st.show, Show::Wave);

  // With the window gone there is nothing to stand on: the show is dropped and a single Hop down
  // replaces the script.
  st.ledges.clear();
  st.step(rng, 0.04);
  EXPECT_FALSE(st.show);
  EXPECT_FALSE(st.ledge);
  ASSERT_EQ(st.script.size(), 1u);
  const double fall = 268 - std::get<Hop>(st.script.front()).to.y;
  // The depth of the fall is not fixed, so a range is checked here and the landing is then
  // compared with the depth the script chose.
  EXPECT_GE(fall, 110);
  EXPECT_LE(fall, 170);
  time_beat(st, rng, 0.04);
  EXPECT_DOUBLE_EQ(st.big.y, 268 - fall);
  EXPECT_EQ(st.big.lift, 0);
}

// Plays `seconds` of a stage's own choosing and lists the shows it started.
std::vector<Show> shows_chosen(Stage& st, Rng& rng, double seconds, bool& repeat_ok) {
  std::vector<Show> shows;
  repeat_ok = true;
  for (double t = 0; t < seconds; t += 0.1) {
    const bool had = st.show.has_value();
    st.step(rng, 0.1);
    // A start is seen as no show before the step and one after it.
    if (!had && st.show) {
      // A show may come twice in a row just when the bag is empty after the second one was taken.
      if (!shows.empty() && shows.back() == *st.show && !st.bag.empty()) repeat_ok = false;
      shows.push_back(*st.show);
    }
  }
  return shows;
}

TEST(Step, TheBagKeepsLeadShowsToTheLeadAndNeverRepeatsAShow) {
  const std::vector<Ledge> ledges{
      Ledge{.left = 300, .top = 300, .lo = 300, .hi = 800, .window = 1}};
  struct Case {
    Lead lead;
    bool with_ledges;
  };
  // The cases leave out the lead, then the ledges, then nothing, so each restriction is tested
  // alone and then lifted.
  for (const Case c : {Case{Lead::No, true}, Case{Lead::Yes, false}, Case{Lead::Yes, true}}) {
    Rng rng{77};
    Stage st = Stage::create(kScreen, c.lead, std::nullopt, rng, 180);
    if (c.with_ledges) st.ledges = ledges;
    bool repeat_ok = true;
    const std::vector<Show> shows = shows_chosen(st, rng, 3000, repeat_ok);
    EXPECT_GT(shows.size(), 40u);
    EXPECT_TRUE(repeat_ok);
    bool all_kinds = true;
    for (const ShowInfo& info : kShows) {
      const bool seen = std::find(shows.begin(), shows.end(), info.show) != shows.end();
      const bool allowed = (c.lead == Lead::Yes || !needs_lead(info.show)) &&
                           (c.with_ledges || !needs_ledge(info.show));
      EXPECT_TRUE(allowed || !seen) << info.name;
      // Seen must equal allowed, so a permitted show that never turns up in the 3000 seconds fails
      // as surely as a forbidden one that does.
      all_kinds = all_kinds && seen == allowed;
    }
    EXPECT_TRUE(all_kinds);
  }
}

TEST(Step, ALeavingStageRunsToTheNearerSideAndFades) {
  Rng rng{1};
  Stage st = stage_at(1000, 200);
  st.play(Show::Wave, rng);
  // The bears choose their sides separately: from 1000 the right is nearer, from 300 the left.
  st.little = Bear{.x = 300, .y = 200, .size = kLittleSize, .little = true};
  st.leaving = true;
  st.script.clear();
  // Fifteen steps are 0.6 s, enough for the stage to fade from 1 to 0 while the bears are still
  // allowed to run on.
  for (int i = 0; i < 15; ++i) st.step(rng, 0.04);
  EXPECT_NEAR(st.fade, 0, 1e-9);
  for (int i = 0; i < 100; ++i) st.step(rng, 0.04);
  EXPECT_DOUBLE_EQ(st.big.x, 1280 - kBearHalfWidth);
  EXPECT_DOUBLE_EQ(st.little.x, kBearHalfWidth * kLittleSize);
  // The run is level; a leaving bear keeps its height.
  EXPECT_EQ(st.big.y, 200);
}

}  // namespace
}  // namespace stage
