// Which screens are watched, and how displays follow their screens: changes of geometry, sleep,
// and the Saver edition's choice of displays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "shell/menu.hpp"

namespace shell::testing {
namespace {

using DisplaysTest = ShellTest;

// The image of the first visible sprite layer, or 0.
ImageId showing(const FakePlatform& fake) {
  for (const FakePlatform::Layer& l : fake.layers) {
    // A visible layer that has no picture yet also yields 0, so a caller testing for 0 covers both
    // cases.
    if (l.kind == LayerKind::Sprite && !l.removed && !l.hidden) return l.contents;
  }
  return 0;
}

TEST_F(DisplaysTest, OnlyTheFirstMatchingScreenIsWatched) {
  ScreenInfo monitor = studio();
  // With this name both screens start with LG, so their order in the list has to settle which is
  // watched.
  monitor.name = "LG Monitor";
  fake.desktop.screens = {lg_tv(), monitor};
  start();
  ASSERT_EQ(app().displays.size(), 1u);
  EXPECT_EQ(display().info, lg_tv());
  EXPECT_EQ(fake.item(kScreenItem)->title, "Watching LG TV SSCR2");
}

TEST_F(DisplaysTest, GeometryChangesKeepTheBearsAndEmptyTheCacheOnlyForANewPixelScale) {
  struct Case {
    std::string name;
    ScreenInfo changed;
    bool emptied;
  };
  // What decides is frame height times backing scale. The Dock case leaves both alone. The sharper
  // screen has 2160 × 1 where the TV has 1080 × 2, so cached pictures still fit. The bigger one
  // has 1440 × 2, a third more pixels per unit, so they do not.
  ScreenInfo dock = lg_tv();
  dock.visible = {90, 0, 1830, 1055};
  ScreenInfo sharper = lg_tv();
  sharper.frame = sharper.visible = {0, 0, 3840, 2160};
  sharper.scale = 1;
  ScreenInfo bigger = lg_tv();
  bigger.frame = bigger.visible = {0, 0, 2560, 1440};
  const std::vector<Case> cases = {
      {"the Dock moves", dock, false},
      {"same pixels per unit at a new resolution", sharper, false},
      {"a new resolution", bigger, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.desktop.screens = {lg_tv()};
    opts::Options now;
    now.now = true;
    {
      // The inner scope destroys the shell before the fake's problems are checked, so mistakes
      // made while giving things back are caught as well.
      Shell shell(now, fake, 1);
      fake.advance(5);
      // The picture the bear shows now, which no sweep takes in the next half second.
      const ImageId shown = showing(fake);
      ASSERT_NE(shown, 0u);
      fake.desktop.screens = {c.changed};
      // Half a second always contains a tick, even at the quiet pace, and it is a tick that
      // notices the new geometry.
      fake.advance(0.5);
      const Display& d = shell.app().displays.at(0);
      ASSERT_EQ(d.stages.size(), 1u);
      EXPECT_EQ(d.info, c.changed);
      const stage::Area area = area_of(c.changed.visible);
      EXPECT_EQ(d.stages[0].area, area);
      // The stage works in points, so its scale follows the frame height alone. On the sharper
      // screen it doubles although the cache scale below, which includes the backing scale, stays
      // at about 2.39.
      EXPECT_EQ(d.stages[0].scale, 0.25 * c.changed.frame.height / 226);
      // Still on the screen, and no longer playing whatever it was playing.
      EXPECT_GE(d.stages[0].big.x, area.min_x);
      EXPECT_LE(d.stages[0].big.x, area.max_x);
      EXPECT_EQ(d.cache_scale, c.changed.scale * 0.25 * c.changed.frame.height / 226);
      // Whether the old image was released tells whether the cache was emptied.
      EXPECT_EQ(fake.images.at(shown - 1).released, c.emptied);
      EXPECT_EQ(fake.overlays.at(d.glass->window() - 1).frame, c.changed.frame);
    }
    EXPECT_TRUE(fake.problems.empty());
  }
}

TEST_F(DisplaysTest, ASleepingDisplayGoesAndComesBackQuiet) {
  options.now = true;
  start();
  run(2);
  ASSERT_TRUE(bears_out());
  // 7 is the id that lg_tv() gives its screen.
  fake.desktop.asleep = {7};
  run(0.5);
  EXPECT_TRUE(app().displays.empty());
  EXPECT_EQ(fake.live_images(), 0u);
  EXPECT_TRUE(fake.live_overlays().empty());
  fake.desktop.asleep.clear();
  run(0.5);
  ASSERT_EQ(app().displays.size(), 1u);
  EXPECT_TRUE(display().stages.empty());
  // The display returned at some tick in the last half second, so after this run it is less than
  // 59.5 s old, and after the next at least 60.5 s. The minute of quiet counts from its return,
  // not from the last pointer move.
  run(59);
  EXPECT_TRUE(display().stages.empty());
  run(1.5);
  EXPECT_TRUE(bears_out());
}

TEST_F(DisplaysTest, LockingTakesTheDisplaysDown) {
  start();
  run(1);
  fake.desktop.locked = true;
  run(0.5);
  EXPECT_TRUE(app().displays.empty());
  // Ticks go on at the quiet pace with no display left, which is how the unlocking below is
  // noticed within half a second.
  EXPECT_EQ(fake.last_delay(), kQuietDelay);
  fake.desktop.locked = false;
  run(0.5);
  EXPECT_EQ(app().displays.size(), 1u);
}

TEST_F(DisplaysTest, TheSaverWatchesEveryIncludedDisplayAndListsThem) {
  fake.desktop.edition = Edition::Saver;
  ScreenInfo third{"Projector", {-1280, 0, 1280, 800}, {-1280, 0, 1280, 800}, 1, 9};
  fake.desktop.screens = {lg_tv(), studio(), third};
  // Display 9 is excluded before the start, so it must be missing from the watched displays but
  // still listed, unticked, so that it can be chosen again.
  fake.bools[excluded_display_key(9)] = true;
  start();
  ASSERT_EQ(app().displays.size(), 2u);
  const MenuItem& item = *fake.item(kScreenItem);
  ASSERT_EQ(item.submenu.size(), 3u);
  const std::vector<std::string> titles = {item.submenu[0].title, item.submenu[1].title,
                                           item.submenu[2].title};
  EXPECT_EQ(titles, (std::vector<std::string>{"1. LG TV SSCR2 (1920 \u00d7 1080)",
                                              "2. Studio Display (2560 \u00d7 1440)",
                                              "3. Projector (1280 \u00d7 800)"}));
  // The tag is the display's id, not its place in the list. The exclusion is stored under the same
  // id.
  EXPECT_EQ(item.submenu[1].tag, 8);
  EXPECT_EQ(item.submenu[1].action, MenuAction::ToggleDisplay);
  EXPECT_TRUE(item.submenu[1].checked);
  EXPECT_FALSE(item.submenu[2].checked);

  // Unticking a display drops it at the next tick and rebuilds the list.
  ASSERT_TRUE(fake.choose("2. Studio Display (2560 \u00d7 1440)"));
  run(0.5);
  // The stored value is the opposite of the mark: true means excluded. Choosing the projector next
  // turns its own stored exclusion around and brings it back.
  EXPECT_TRUE(fake.bools[excluded_display_key(8)]);
  ASSERT_EQ(app().displays.size(), 1u);
  EXPECT_FALSE(fake.item(kScreenItem)->submenu[1].checked);
  ASSERT_TRUE(fake.choose("3. Projector (1280 \u00d7 800)"));
  run(0.5);
  EXPECT_EQ(app().displays.size(), 2u);
  EXPECT_TRUE(fake.item(kScreenItem)->submenu[2].checked);
}

TEST_F(DisplaysTest, TheSaverKeepsItsBearsInUntilTheyAreTurnedOn) {
  fake.desktop.edition = Edition::Saver;
  start();
  EXPECT_FALSE(fake.item(kIdleItem)->checked);
  run(120);
  // The display is there, since display() throws for a missing one. It is watched, only without
  // bears, even after twice the idle time.
  EXPECT_TRUE(display().stages.empty());
  ASSERT_TRUE(fake.choose(fake.item(kIdleItem)->title));
  run(0.5);
  EXPECT_TRUE(fake.item(kIdleItem)->checked);
  EXPECT_TRUE(fake.bools[std::string(kIdleBearsKey)]);
  // The two idle minutes before the choice are not counted. The bears are still in after 59.5 s
  // from turning them on, and out by 60.5 s.
  run(59);
  EXPECT_TRUE(display().stages.empty());
  run(1);
  EXPECT_TRUE(bears_out());
}

}  // namespace
}  // namespace shell::testing
