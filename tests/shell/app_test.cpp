// Setting the application up and applying the menu's commands.

#include "shell/app.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "shell/menu.hpp"

namespace shell::testing {
namespace {

using AppTest = ShellTest;

TEST_F(AppTest, StartsWatchingAndTicksFirstAfterAFifth) {
  start();
  EXPECT_EQ(fake.lines, std::vector<std::string>{"borv-awake: watching LG TV SSCR2"});
  EXPECT_EQ(fake.item(kScreenItem)->title, "Watching LG TV SSCR2");
  ASSERT_EQ(fake.pending_timers(), 1u);
  EXPECT_EQ(fake.last_delay(), kFirstTick);
  // The two runs meet exactly at the first delay: 49 ms in, nothing has fired, and at 50 ms the
  // one timer has. With no bears out, that tick arms the slow quiet delay.
  run(0.049);
  EXPECT_EQ(fake.timers_fired(), 0u);
  run(0.001);
  EXPECT_EQ(fake.timers_fired(), 1u);
  EXPECT_EQ(fake.last_delay(), kQuietDelay);
}

TEST_F(AppTest, RunTicksUntilTheSessionEndsAndLeavesNothingBehind) {
  options.now = true;
  // The session callback stands for the time the application is running, so the window and its
  // images have to be checked in here. Once shell::run returns they have been given back, which
  // the checks after it confirm.
  fake.session = [this] {
    fake.advance(2);
    EXPECT_EQ(fake.live_overlays().size(), 1u);
    EXPECT_GT(fake.live_images(), 0u);
  };
  // The qualifier is needed: a bare `run` would find the fixture's member that only advances the
  // clock.
  EXPECT_EQ(shell::run(options, fake, 1), 0);
  EXPECT_EQ(fake.status_title, "🧸");
  // Two seconds at the quiet pace of half a second would give about four ticks. More than 60 shows
  // the timer runs at frame pace while bears are out.
  EXPECT_GT(fake.timers_fired(), 60u);
  EXPECT_EQ(fake.live_images(), 0u);
  EXPECT_TRUE(fake.live_overlays().empty());
}

// Options and stored values are in minutes, `delay` in seconds, so a stored 7 becomes 420. An
// empty `delay` means night never comes, and an empty `ticked` means no item carries the mark.
TEST_F(AppTest, NightDelayFromTheOptionOrTheStoredSetting) {
  struct Case {
    std::string name;
    std::optional<double> option;
    std::optional<std::int64_t> stored;
    std::optional<double> delay;
    std::optional<MenuItemId> ticked;
  };
  const std::vector<Case> cases = {
      {"nothing stored", {}, {}, 300, kNightItem5},
      {"stored 3 is raised to 5", {}, 3, 300, kNightItem5},
      {"stored 7 ticks no item", {}, 7, 420, {}},
      {"stored 0 is never", {}, 0, {}, kNightItemNever},
      {"stored below 0 is never", {}, -4, {}, kNightItemNever},
      {"--night 3 is raised to 5", 3, 20, 300, kNightItem5},
      {"--night 0 is never", 0, 20, {}, kNightItemNever},
      {"--night 10 wins over the stored 20", 10, 20, 600, kNightItem10},
      {"--night 7.5", 7.5, {}, 450, {}},
  };
  for (const Case& c : cases) {
    // This desktop and the options below hide the fixture's, so no stored setting or menu mark
    // carries over from one case to the next.
    FakePlatform fake;
    fake.desktop.screens = {lg_tv()};
    if (c.stored) fake.integers[std::string(kNightAfterMinutesKey)] = *c.stored;
    opts::Options options;
    options.night = c.option;
    CommandQueue queue;
    MenuTarget target(fake, queue);
    // The App is built without a Shell and no time passes, so the delay and the marks must be
    // right from construction, before any tick.
    App app(options, fake, queue, target, 1);
    EXPECT_EQ(app.night_delay, c.delay) << c.name;
    for (MenuItemId id : kNightItems) {
      // An empty `ticked` equals no id, so the case of 7 minutes demands that every night item is
      // unticked.
      EXPECT_EQ(fake.item(id)->checked, id == c.ticked) << c.name << ", item " << id;
    }
    // The option holds for this run only.
    EXPECT_EQ(fake.read_integer(kNightAfterMinutesKey), c.stored) << c.name;
  }
}

TEST_F(AppTest, NowSendsTheBearsOutAtTheFirstTickAndHoldsThemThreeSeconds) {
  options.now = true;
  start();
  run(0.05);
  ASSERT_TRUE(bears_out());
  EXPECT_FALSE(display().stages.front().show.has_value());
  EXPECT_TRUE(glass_window().front);
  // Pointer movement within the hold does not send them home...
  for (double x : {700.0, 800.0, 900.0}) {
    run(0.9);
    fake.move_pointer({x, 500});
  }
  run(0.2);
  EXPECT_TRUE(bears_out());
  // ...after it, it does.
  run(0.2);
  fake.move_pointer({950, 500});
  run(0.05);
  EXPECT_TRUE(going_home());
  run(1);
  EXPECT_TRUE(display().stages.empty());
  EXPECT_FALSE(glass_window().front);
}

TEST_F(AppTest, NowWithAShowStartsIt) {
  options.now = true;
  options.show = stage::Show::Borv;
  start();
  run(0.05);
  ASSERT_TRUE(bears_out());
  EXPECT_EQ(display().stages.front().show, stage::Show::Borv);
}

// No time passes between the two choices, so the same tick meets both commands. The Borv show must
// win because it was chosen last.
TEST_F(AppTest, TwoShowsInOneTickStartOnlyTheLater) {
  options.now = true;
  start();
  run(0.05);
  ASSERT_TRUE(bears_out());
  ASSERT_TRUE(fake.choose("Wave"));
  ASSERT_TRUE(fake.choose("Borv!"));
  run(1.0 / 60);
  EXPECT_EQ(display().stages.front().show, stage::Show::Borv);
}

// Two shells on the same seed, one summoned while its bears are out: the bears go on exactly as
// they would have.
TEST_F(AppTest, SummonWhileOutOnlyHoldsAndUnpauses) {
  options.now = true;
  FakePlatform twin;
  twin.desktop = fake.desktop;
  start();
  // The seed has to be the 1 that start() uses by default, and both clocks are advanced by equal
  // steps. Otherwise the sprites could differ for reasons other than the summons.
  Shell other(options, twin, 1);
  fake.advance(5);
  twin.advance(5);
  ASSERT_TRUE(bears_out());
  ASSERT_TRUE(fake.choose("Send the Bear Now"));
  fake.advance(0.5);
  twin.advance(0.5);
  const App& summoned = app();
  const App& left = other.app();
  ASSERT_EQ(summoned.displays[0].stages.size(), 1u);
  EXPECT_EQ(summoned.displays[0].stages[0].sprites(), left.displays[0].stages[0].sprites());
  // The first hold ran out about three seconds in, as it did for the twin. Having more than two
  // seconds left half a second after the choice proves that the summons set a new one.
  EXPECT_GT(summoned.displays[0].hold_until, fake.now() + 2);
  EXPECT_LT(left.displays[0].hold_until, fake.now());
}

// Bears on their way home are not out: "Send the Bear Now" brings fresh ones at once, as a show
// does.
TEST_F(AppTest, SummonWhileTheBearsWalkHomeSendsFreshOnes) {
  options.now = true;
  start();
  // Five seconds is well past the opening hold. A pointer move inside it would be ignored and the
  // bears would never turn home.
  run(5);
  ASSERT_TRUE(bears_out());
  fake.move_pointer({700, 700});
  run(0.1);
  // The test needs the moment between turning home and being gone: the stage still exists but is
  // marked as leaving. A run of a whole second here could empty it.
  ASSERT_FALSE(display().stages.empty());
  ASSERT_TRUE(display().stages[0].leaving);
  ASSERT_TRUE(fake.choose("Send the Bear Now"));
  run(0.1);
  EXPECT_TRUE(bears_out());
  run(5);
  EXPECT_TRUE(bears_out()) << "the hold keeps them out while the pointer rests";
}

TEST_F(AppTest, NoMatchingScreenTicksEveryHalfSecondAndNeverDraws) {
  // The leading space matters. "LG TV SSCR2" has nothing before its LG, so the name matches only
  // if the space were trimmed, and the menu title quotes it untrimmed too.
  options.screen = " LG";
  start();
  EXPECT_EQ(fake.item(kScreenItem)->title, "No screen named like \" LG\" right now");
  run(30);
  EXPECT_TRUE(app().displays.empty());
  // The first tick comes at 0.05 s and the rest half a second apart, the last at 29.55 s, which
  // makes 60.
  EXPECT_EQ(fake.timers_fired(), 60u);
  EXPECT_EQ(fake.last_delay(), kQuietDelay);
  EXPECT_TRUE(fake.overlays.empty());
  EXPECT_TRUE(fake.lines.empty());
}

TEST_F(AppTest, PauseTakesEverythingDownAndBackQuietly) {
  options.now = true;
  start();
  run(2);
  ASSERT_TRUE(bears_out());
  ASSERT_TRUE(fake.choose("Pause"));
  // The mark changes as soon as the item is chosen, while the displays wait for the next tick to
  // go.
  EXPECT_TRUE(fake.item(kPauseItem)->checked);
  run(0.1);
  EXPECT_TRUE(app().displays.empty());
  EXPECT_TRUE(fake.live_overlays().empty());
  EXPECT_EQ(fake.live_images(), 0u);
  run(120);
  EXPECT_TRUE(app().displays.empty());

  ASSERT_TRUE(fake.choose("Pause"));
  EXPECT_FALSE(fake.item(kPauseItem)->checked);
  run(0.5);
  ASSERT_EQ(app().displays.size(), 1u);
  EXPECT_TRUE(display().stages.empty());
  // The display starts quiet: the bears wait a whole idle time.
  run(58);
  EXPECT_FALSE(bears_out());
  run(3);
  EXPECT_TRUE(bears_out());
}

TEST_F(AppTest, SummonWhilePausedUnpausesAndSendsTheBearsOut) {
  start();
  run(1);
  ASSERT_TRUE(fake.choose("Pause"));
  run(1);
  ASSERT_TRUE(app().displays.empty());
  ASSERT_TRUE(fake.choose("Send the Bear Now"));
  // Unlike choosing Pause itself, the summons leaves the mark alone until a tick applies it. That
  // same tick must unpause and send the bears, with no quiet minute first.
  EXPECT_TRUE(fake.item(kPauseItem)->checked);
  run(0.5);
  EXPECT_FALSE(app().paused);
  EXPECT_FALSE(fake.item(kPauseItem)->checked);
  EXPECT_TRUE(bears_out());
}

TEST_F(AppTest, ChoosingNightTimeStoresItAndTicksIt) {
  start();
  ASSERT_TRUE(fake.choose("After 20 Minutes"));
  run(0.05);
  EXPECT_EQ(app().night_delay, 1200);
  EXPECT_EQ(fake.integers[std::string(kNightAfterMinutesKey)], 20);
  for (MenuItemId id : kNightItems) EXPECT_EQ(fake.item(id)->checked, id == kNightItem20);
}

TEST_F(AppTest, StartAtLoginFollowsTheSystemEvenWhenChangedBehindItsBack) {
  // This is set before start() because the item is only made where the desktop offers a login
  // start.
  fake.desktop.login_start_available = true;
  fake.desktop.login_start = true;  // set by an earlier run
  start();
  EXPECT_TRUE(fake.item(kLoginItem)->checked);

  ASSERT_TRUE(fake.choose("Start at Login"));
  EXPECT_FALSE(fake.desktop.login_start);
  EXPECT_FALSE(fake.item(kLoginItem)->checked);  // at once, not at the next tick
  ASSERT_TRUE(fake.choose("Start at Login"));
  EXPECT_TRUE(fake.item(kLoginItem)->checked);
  // Each choice asks for the opposite of what the system has: off from the initial on, then on
  // again.
  EXPECT_EQ(fake.login_start_asks, (std::vector<bool>{false, true}));

  // Turned off elsewhere (the system's settings, a file removed): the mark follows when the menu
  // next opens.
  fake.desktop.login_start = false;
  // No simulated time passes in this test, so opening the menu is what refreshes the mark, not a
  // tick.
  fake.open_menu();
  EXPECT_FALSE(fake.item(kLoginItem)->checked);

  // A change the system refuses leaves the mark as the system has it, and says why.
  fake.desktop.login_start_refused = true;
  ASSERT_TRUE(fake.choose("Start at Login"));
  EXPECT_FALSE(fake.item(kLoginItem)->checked);
  EXPECT_EQ(fake.lines.back(), "borv-awake: the login start is the user's own");
  // Nothing else was queued for the application.
  EXPECT_TRUE(shell->commands().empty());
}

TEST_F(AppTest, NoStartAtLoginWhereTheDesktopCannot) {
  for (const Edition edition : {Edition::Awake, Edition::Saver}) {
    FakePlatform bare;
    bare.desktop.edition = edition;
    bare.desktop.screens = {lg_tv()};
    CommandQueue queue;
    MenuTarget target(bare, queue);
    App app(options, bare, queue, target, 1);
    EXPECT_EQ(bare.item("Start at Login"), nullptr);
    bare.open_menu();
    // The streamed message is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(bare.problems.empty()) << bare.problems.front();
  }
}

}  // namespace
}  // namespace shell::testing
