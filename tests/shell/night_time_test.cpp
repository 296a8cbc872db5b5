// Night Time in the running application: the timeline of a long quiet spell, what ends it, what
// prevents it, and the parked pointer.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "shell/menu.hpp"

namespace shell::testing {
namespace {

using NightTimeTest = ShellTest;

// The times at which display 0's bears came out and went home, while `seconds` pass.
struct Visits {
  std::vector<double> out, home;
};
Visits watch_visits(FakePlatform& fake, const App& app, double seconds) {
  Visits v;
  bool was_out = !app.displays.at(0).stages.empty() && !app.displays[0].stages[0].leaving;
  const double end = fake.now() + seconds;
  while (fake.now() < end) {
    fake.advance(0.1);
    const Display& d = app.displays.at(0);
    const bool out = !d.stages.empty() && !d.stages[0].leaving;
    if (out != was_out) (out ? v.out : v.home).push_back(fake.now());
    was_out = out;
  }
  return v;
}

TEST_F(NightTimeTest, NightFallsFiveMinutesAfterTheLastInput) {
  options.idle = 3600;  // no bears by day
  start();
  run(299.5);
  EXPECT_EQ(display().sky, night::Sky::Day);
  EXPECT_FALSE(display().glass.has_value());
  run(0.8);
  ASSERT_EQ(display().sky, night::Sky::Night);
  EXPECT_EQ(fake.lines.back().substr(0, 30), "borv-awake: Night, Mac idle 30");
  EXPECT_TRUE(fake.lines.back().ends_with("s, full-screen video false"));
  EXPECT_TRUE(glass_window().front);
  EXPECT_EQ(glass_window().level, WindowLevel::ScreenSaver);
  // The first tick of the night darkens for the half second since the one before.
  EXPECT_LT(display().darkness, 0.3);
  // The bears come out among nine fireflies, over the whole screen.
  ASSERT_TRUE(bears_out());
  EXPECT_EQ(display().stages[0].fireflies.size(), 9u);
  EXPECT_EQ(display().stages[0].area, area_of(lg_tv().frame));
  // Three seconds to full darkness.
  run(2.1);
  EXPECT_LT(display().darkness, 1);
  run(0.2);
  EXPECT_EQ(display().darkness, 1);
  EXPECT_FLOAT_EQ(fake.layers.at(0).opacity, 1);
  EXPECT_FLOAT_EQ(fake.layers.at(2).opacity, 0.4f);
  EXPECT_TRUE(bears_out());
}

TEST_F(NightTimeTest, TwentyFiveMinutesIntoTheNightTheBearsOnlyVisit) {
  options.idle = 3600;
  start();
  run(300.5);
  ASSERT_EQ(display().sky, night::Sky::Night);
  // Skip most of the 25 minutes.
  app().watch.night_since = fake.now() - 1491;
  run(8.5);
  EXPECT_EQ(display().sky, night::Sky::Night);
  EXPECT_TRUE(bears_out());
  run(1);
  ASSERT_EQ(display().sky, night::Sky::Deep);
  EXPECT_EQ(fake.lines.back().substr(0, 17), "borv-awake: Deep,");
  EXPECT_TRUE(going_home() || display().stages.empty());
  const double deep = fake.now();
  const Visits v = watch_visits(fake, app(), 1300);
  ASSERT_GE(v.out.size(), 4u);
  ASSERT_GE(v.home.size(), 4u);
  EXPECT_NEAR(v.out[0] - deep, 120, 1);
  for (std::size_t i = 0; i + 1 < v.out.size() && i < v.home.size(); ++i) {
    EXPECT_NEAR(v.home[i] - v.out[i], 40, 0.2) << i;
    EXPECT_GE(v.out[i + 1] - v.home[i], 120 - 0.2) << i;
    EXPECT_LE(v.out[i + 1] - v.home[i], 300 + 0.2) << i;
  }
  // The screen stays dark, and still between visits.
  EXPECT_EQ(display().darkness, 1);
}

TEST_F(NightTimeTest, TheSaverNeverGoesDeepAndTakesItsBearsInAtDawn) {
  fake.desktop.edition = Edition::Saver;  // idle bears off
  start();
  run(299);
  EXPECT_FALSE(display().glass.has_value());
  run(2);
  ASSERT_EQ(display().sky, night::Sky::Night);
  EXPECT_TRUE(bears_out());
  EXPECT_EQ(display().stages[0].fireflies.size(), 9u);
  app().watch.night_since = fake.now() - 1600;
  run(5);
  EXPECT_EQ(display().sky, night::Sky::Night);
  EXPECT_TRUE(bears_out());
  fake.move_pointer({700, 700});
  run(0.3);
  EXPECT_EQ(display().sky, night::Sky::Day);
  EXPECT_TRUE(display().stages.empty());
  EXPECT_EQ(display().darkness, 0);
  EXPECT_FALSE(glass_window().front);
}

TEST_F(NightTimeTest, InputEndsTheNightWithinAThirdOfASecond) {
  options.idle = 3600;
  fake.desktop.words = kPlainWords;  // the log names the computer as its desktop does
  start();
  run(310);
  ASSERT_EQ(display().darkness, 1);
  fake.move_pointer({1800, 40});
  run(0.27);
  EXPECT_EQ(display().sky, night::Sky::Day);
  EXPECT_EQ(fake.lines.back().substr(0, 32), "borv-awake: Day, computer idle 0");
  // The bears leave Night Time on their way home.
  ASSERT_FALSE(display().stages.empty());
  EXPECT_FALSE(display().stages[0].night);
  EXPECT_EQ(display().stages[0].area, area_of(lg_tv().visible));
  EXPECT_TRUE(display().stages[0].leaving);
  run(0.4);
  EXPECT_EQ(display().darkness, 0);
  EXPECT_EQ(glass_window().level, WindowLevel::Floating);
  EXPECT_EQ(fake.layers.at(0).opacity, 0);
}

TEST_F(NightTimeTest, NothingDarkensWhileAVideoPlaysOrWithNightTimeOff) {
  struct Case {
    std::string name;
    std::optional<double> night;
    bool video;
  };
  const std::vector<Case> cases = {
      {"a video", {}, true},
      {"--night 0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.desktop.screens = {lg_tv()};
    fake.desktop.pointer = kOnTv;
    if (c.video) {
      fake.desktop.windows = {{.layer = 0,
                               .owner_pid = 31,
                               .alpha = 1,
                               .number = 5,
                               .x = 0,
                               .y = 0,
                               .width = 1920,
                               .height = 1080,
                               .owner = "Safari"}};
      fake.desktop.assertions = {{90, "PreventUserIdleDisplaySleep", "com.apple.WebKit.GPU"}};
    }
    opts::Options options = this->options;
    options.idle = 3600;
    options.night = c.night;
    {
      Shell shell(options, fake, 1);
      fake.advance(600);
      const Display& d = shell.app().displays.at(0);
      EXPECT_EQ(d.sky, night::Sky::Day);
      EXPECT_EQ(d.darkness, 0);
      EXPECT_EQ(d.video, c.video);
    }
    EXPECT_TRUE(fake.problems.empty());
  }
}

TEST_F(NightTimeTest, NeverEndsTheNightAtTheNextCheck) {
  options.idle = 3600;
  start();
  run(305);
  ASSERT_EQ(display().sky, night::Sky::Night);
  ASSERT_TRUE(fake.choose("Never"));
  run(0.3);
  EXPECT_EQ(display().sky, night::Sky::Day);
  EXPECT_EQ(fake.integers[std::string(kNightAfterMinutesKey)], 0);
  EXPECT_TRUE(fake.item(kNightItemNever)->checked);
  EXPECT_FALSE(fake.item(kNightItem5)->checked);
}

TEST_F(NightTimeTest, APointerRestingOnTheDarkScreenIsParkedOnce) {
  options.idle = 3600;
  start();
  run(305);
  ASSERT_EQ(fake.warps.size(), 1u);
  // Just inside the right edge, 10 % to 40 % of the way up (in window-server points, y down).
  EXPECT_EQ(fake.warps[0].x, 1919);
  EXPECT_GE(fake.warps[0].y, 1080 - 0.4 * 1080);
  EXPECT_LE(fake.warps[0].y, 1080 - 0.1 * 1080);
  // The jump is not taken for the user, and the pointer stays where it was put.
  EXPECT_EQ(display().sky, night::Sky::Night);
  EXPECT_TRUE(bears_out());
  run(60);
  EXPECT_EQ(fake.warps.size(), 1u);
}

TEST_F(NightTimeTest, APointerIsNotParkedNextToAnotherScreen) {
  options.idle = 3600;
  fake.desktop.screens = {lg_tv(), studio()};
  start();
  run(305);
  EXPECT_EQ(display().darkness, 1);
  EXPECT_TRUE(fake.warps.empty());
  // Parking is tried again twice a second, not at every frame (some 700 reads of the screens in
  // ten seconds); the refresh and the input checks read them about a hundred times.
  const std::size_t reads = fake.screen_reads;
  run(10);
  EXPECT_TRUE(fake.warps.empty());
  EXPECT_LE(fake.screen_reads - reads, 130u);
}

TEST_F(NightTimeTest, AnIdleReadingThatIsNotANumberEndsTheNightAndIsLoggedAsNaN) {
  options.idle = 3600;
  start();
  run(305);
  ASSERT_EQ(display().sky, night::Sky::Night);
  fake.desktop.event_at[{EventSource::HidSystem, EventType::AnyInput}] =
      std::numeric_limits<double>::quiet_NaN();
  run(0.3);
  EXPECT_EQ(display().sky, night::Sky::Day);
  EXPECT_EQ(fake.lines.back(), "borv-awake: Day, Mac idle NaNs, full-screen video false");
}

}  // namespace
}  // namespace shell::testing
