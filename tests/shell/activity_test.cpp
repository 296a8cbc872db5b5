// What counts as someone using a display: the pointer moving on it, typing aimed at it, and in
// the Saver edition clicks on it; and what a full-screen video does to the Saver edition's bears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "shell/menu.hpp"

namespace shell::testing {
namespace {

using ActivityTest = ShellTest;

TEST_F(ActivityTest, ThePointerCountsWhenItMovesOnTheDisplay) {
  struct Case {
    std::string name;
    Point from, to;
    bool home;
  };
  const std::vector<Case> cases = {
      {"resting on it", kOnTv, kOnTv, false},
      {"moving across it", kOnTv, {601, 500}, true},
      {"moving onto it from the other screen", kOnStudio, kOnTv, true},
      {"moving on the other screen", kOnStudio, {3100, 700}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.desktop.screens = {lg_tv(), studio()};
    fake.desktop.pointer = c.from;
    {
      Shell shell(options, fake, 1);
      fake.advance(61);
      ASSERT_FALSE(shell.app().displays.at(0).stages.empty());
      fake.move_pointer(c.to);
      fake.advance(0.05);
      const stage::Stage& first = shell.app().displays.at(0).stages.front();
      EXPECT_EQ(first.leaving, c.home);
    }
    EXPECT_TRUE(fake.problems.empty());
  }
}

class SaverTest : public ShellTest {
 protected:
  SaverTest() {
    fake.desktop.edition = Edition::Saver;
    fake.desktop.screens = {lg_tv(), studio()};
    fake.bools[std::string(kIdleBearsKey)] = true;
  }
  // A window of process `pid` covering `frame`, in window-server points.
  static WindowEntry window_over(const Rect& frame, std::int32_t pid) {
    WindowEntry w;
    w.layer = 0;
    w.owner_pid = pid;
    w.alpha = 1;
    w.number = 90 + pid;
    w.x = frame.x;
    w.y = 1080 - frame.y - frame.height;
    w.width = frame.width;
    w.height = frame.height;
    w.owner = "Player";
    return w;
  }
};

TEST_F(SaverTest, TypingCountsForTheDisplayOfTheFocusedWindow) {
  start();
  run(61);
  ASSERT_TRUE(bears_out(0));
  ASSERT_TRUE(bears_out(1));
  // The pointer rests on the TV while the user types into a window on the monitor.
  fake.desktop.windows = {window_over({2200, 300, 800, 600}, 77)};
  fake.desktop.frontmost_pid = 77;
  fake.press_key();
  run(0.3);
  EXPECT_TRUE(bears_out(0));
  EXPECT_TRUE(going_home(1));
}

TEST_F(SaverTest, TypingWithoutAFocusedWindowCountsForTheFocusedScreen) {
  start();
  run(61);
  fake.desktop.main_screen = lg_tv().frame;
  fake.press_key();
  run(0.3);
  EXPECT_TRUE(going_home(0));
  EXPECT_TRUE(bears_out(1));
}

TEST_F(SaverTest, InputToldOnlyForTheSeatCountsForEveryDisplay) {
  fake.desktop.per_seat = true;
  start();
  run(61);
  // A focused window on the monitor would place the key there, but the seat cannot tell.
  fake.desktop.windows = {window_over({2200, 300, 800, 600}, 77)};
  fake.desktop.frontmost_pid = 77;
  fake.press_key();
  run(0.3);
  EXPECT_TRUE(going_home(0));
  EXPECT_TRUE(going_home(1));
}

TEST_F(SaverTest, ClicksCountOnTheDisplayUnderThePointer) {
  for (EventType type : {EventType::ScrollWheel, EventType::LeftMouseDown,
                         EventType::RightMouseDown, EventType::OtherMouseDown}) {
    FakePlatform fake;
    fake.desktop = this->fake.desktop;
    fake.bools = this->fake.bools;
    Shell shell(options, fake, 1);
    fake.advance(61);
    // A click is input to the Mac as a whole, but only the display under the pointer is used.
    fake.click(type);
    fake.advance(0.3);
    const App& app = shell.app();
    EXPECT_TRUE(app.displays[0].stages.front().leaving) << int(type);
    EXPECT_FALSE(app.displays[1].stages.front().leaving) << int(type);
  }
}

TEST_F(SaverTest, AFullScreenVideoKeepsTheBearsOffItsDisplay) {
  options.idle = 10;
  fake.desktop.windows = {window_over(studio().frame, 77)};
  fake.desktop.assertions = {{77, "PreventUserIdleDisplaySleep", "Player"}};
  start();
  run(20);
  EXPECT_TRUE(bears_out(0));
  EXPECT_TRUE(display(1).stages.empty());
  EXPECT_FALSE(display(1).glass.has_value());

  // A summon brings them out on the video for three seconds only.
  ASSERT_TRUE(fake.choose("Send the Bear Now"));
  run(0.5);
  EXPECT_TRUE(bears_out(1));
  run(2.4);
  EXPECT_TRUE(bears_out(1));
  run(0.2);
  EXPECT_TRUE(display(1).stages.empty());
  EXPECT_FALSE(glass_window(1).front);

  // When the video ends the display is quiet from then on, and goes idle after its idle time.
  fake.desktop.windows.clear();
  run(9);
  EXPECT_TRUE(display(1).stages.empty());
  run(1.5);
  EXPECT_TRUE(bears_out(1));
}

TEST_F(ShellTest, ALateTickStepsTheStagesAtMostATenth) {
  options.idle = 3600;
  start();
  run(300.5);  // night fell: the bears are out and the screen is turning dark
  ASSERT_EQ(display().sky, night::Sky::Night);
  ASSERT_GT(display().darkness, 0);
  ASSERT_LT(display().darkness, 1);
  const double darkness = display().darkness;
  const double last = app().last_tick;
  stage::Stage expected = display().stages.front();
  stage::Rng rng = display().rng;
  expected.step(rng, 0.1);

  fake.stall(2);
  fake.advance(0);
  ASSERT_EQ(app().last_tick, fake.now());
  EXPECT_DOUBLE_EQ(display().darkness, darkness + (fake.now() - last) / 3);
  EXPECT_EQ(display().stages.front().sprites(), expected.sprites());
  EXPECT_EQ(display().rng.state, rng.state);
}

}  // namespace
}  // namespace shell::testing
