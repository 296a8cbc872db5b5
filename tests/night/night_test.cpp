// Night Time's rules on plain values: the Mac's level, the fade, the Deep visits and the parked
// pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "night/deep.hpp"
#include "night/fade.hpp"
#include "night/level.hpp"
#include "night/park.hpp"

namespace night {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each row gives the state before, one reading, and the level and state expected after it. Quiet
// time counts from the later of the last use and `last_active`: at 1000 with 400 seconds idle but
// `last_active` 800, only 200 seconds count, short of the 300 needed, so it stays day.
TEST(NightLevel, Table) {
  struct Case {
    std::string name;
    Watch watch;
    bool video = false;
    double mac_idle = 0;
    double now = 1000;
    // None turns Night Time off: the level is then day however long the Mac has been idle, and a
    // night under way ends.
    std::optional<double> delay = 300;
    Depth depth = Depth::Deep;
    Sky expected;
    // A video or an unusable reading moves `last_active` to now and clears `night_since`. Ordinary
    // use clears the night but leaves `last_active` alone, as the idle reading already tells when
    // the use was.
    Watch after;
  };
  const std::vector<Case> cases = {
      {"in use", {0, std::nullopt}, false, 10, 1000, 300, Depth::Deep, Sky::Day, {0, {}}},
      {"quiet long enough", {0, {}}, false, 300, 1000, 300, Depth::Deep, Sky::Night, {0, 1000}},
      {"quiet, but a display came only lately",
       {800, {}},
       false,
       400,
       1000,
       300,
       Depth::Deep,
       Sky::Day,
       {800, {}}},
      {"night goes on", {0, 900}, false, 400, 1000, 300, Depth::Deep, Sky::Night, {0, 900}},
      {"deep after 1500 seconds", {0, 0}, false, 2000, 1500, 300, Depth::Deep, Sky::Deep, {0, 0}},
      {"never deep in the Saver edition",
       {0, 0},
       false,
       2000,
       1500,
       300,
       Depth::NightOnly,
       Sky::Night,
       {0, 0}},
      {"a video keeps the day", {0, 900}, true, 400, 1000, 300, Depth::Deep, Sky::Day, {1000, {}}},
      {"a reading that is not a number is use",
       {0, 900},
       false,
       kNaN,
       1000,
       300,
       Depth::Deep,
       Sky::Day,
       {1000, {}}},
      {"an infinite reading is use",
       {0, {}},
       false,
       kInf,
       1000,
       300,
       Depth::Deep,
       Sky::Day,
       {1000, {}}},
      {"a negative reading is use",
       {0, {}},
       false,
       -1,
       1000,
       300,
       Depth::Deep,
       Sky::Day,
       {1000, {}}},
      {"Night Time off", {0, 900}, false, 5000, 1000, std::nullopt, Depth::Deep, Sky::Day, {0, {}}},
  };
  for (const Case& c : cases) {
    // A copy, because `level` writes the new state back into its first argument and the case is
    // const.
    Watch w = c.watch;
    EXPECT_EQ(level(w, c.video, c.mac_idle, c.now, c.delay, c.depth), c.expected) << c.name;
    EXPECT_EQ(w.last_active, c.after.last_active) << c.name;
    EXPECT_EQ(w.night_since, c.after.night_since) << c.name;
  }
}

TEST(NightFade, DarkensInThreeSecondsAndLightensInAThird) {
  double d = 0;
  int steps = 0;
  // The cap ends the loop if the fade ever stops moving, so the test fails rather than hangs.
  while (d < 1 && steps < 1000) {
    d = fade(d, Sky::Night, 0.1);
    ++steps;
  }
  // 3 seconds in steps of 0.1 is 30 steps; one either way is allowed because 0.1 has no exact
  // binary form and the sum may land just short of 1.
  EXPECT_NEAR(steps, 30, 1);
  steps = 0;
  while (d > 0 && steps < 1000) {
    d = fade(d, Sky::Day, 0.01);
    ++steps;
  }
  EXPECT_NEAR(steps, 33, 1);
  EXPECT_EQ(fade(0.5, Sky::Deep, 2), 1);  // a late tick uses all of its time
  // A negative or NaN time step leaves the darkness where it was.
  EXPECT_EQ(fade(0.5, Sky::Night, -1), 0.5);
  EXPECT_EQ(fade(0.5, Sky::Day, kNaN), 0.5);
  EXPECT_EQ(shades(1), (Shades{1, 0.4f}));
}

TEST(NightDeep, VisitsComeAndGo) {
  // The arguments are now, the time due and whether the visitor is out. The due time itself
  // already counts: 100 waits for 120, while 120 acts.
  EXPECT_EQ(visit(100, 120, true), Visit::Wait);
  EXPECT_EQ(visit(120, 120, true), Visit::GoHome);
  EXPECT_EQ(visit(120, 120, false), Visit::ComeOut);
  EXPECT_EQ(next_after_out(120), 160);
  // The draw from 0 up to 1 spreads the wait at home between 120 and 300 seconds: 160 + 120 = 280,
  // and close to 160 + 300 = 460.
  EXPECT_EQ(next_after_home(160, 0), 280);
  EXPECT_NEAR(next_after_home(160, 0.999999), 460, 1e-3);
}

TEST(NightPark, NeighboursWithinSixtyPointsKeepThePointer) {
  const Frame tv{0, 0, 1920, 1080};
  // With a draw of 0.5 the spot is at (1920, 270) before stepping inside.
  struct Case {
    std::string name;
    std::vector<Frame> others;
    bool parked;
  };
  // Sideways a gap of exactly 60 still counts as near (1920 + 60 = 1980). Up and down it doesn't:
  // y grows upwards, and from the spot at 270 a screen starting at 330 or ending at -290 + 500 =
  // 210 is out of reach, while 329 and 211 are within it. A screen on the left never matters, as
  // the spot is on the right edge.
  const std::vector<Case> cases = {
      {"alone", {}, true},
      {"a screen to the right", {{1920, 0, 1440, 900}}, false},
      {"a screen 60 points to the right", {{1980, 0, 1440, 900}}, false},
      {"a screen 61 points to the right", {{1981, 0, 1440, 900}}, true},
      {"a screen to the left", {{-1440, 0, 1440, 900}}, true},
      {"a screen above the spot, within reach", {{1000, 329, 1000, 500}}, false},
      {"a screen above the spot, out of reach", {{1000, 330, 1000, 500}}, true},
      {"a screen below the spot, within reach", {{1000, -289, 1000, 500}}, false},
      {"a screen below the spot, out of reach", {{1000, -290, 1000, 500}}, true},
  };
  for (const Case& c : cases) {
    const std::optional<Point> spot = parking_spot(tv, c.others, 0.5);
    EXPECT_EQ(spot.has_value(), c.parked) << c.name;
    // The pointer is parked one point inside the edge, at 1919, so that it stays on this screen.
    if (spot) EXPECT_EQ(*spot, (Point{1919, 270})) << c.name;
  }
  // The draw sets the height: 0 gives a tenth of 1080, which is 108, and 0.5 a quarter, which is
  // 270.
  EXPECT_EQ(parking_spot(tv, {}, 0)->y, 108);
}

}  // namespace
}  // namespace night
