// The status report, compared as whole text.

#include "shell/status.hpp"

#include <gtest/gtest.h>

#include "shell/fake_platform.hpp"
#include "shell/menu.hpp"

namespace shell {
namespace {

// Sets up a fake desktop and compares the text of status_report with the expected report, down to
// column spacing and line order. The three screens lie side by side: the monitor left of the
// built-in display, the TV to its right, touching at x = 0 and x = 1512. Screen frames and the
// pointer have y upwards from the bottom of the first screen, window entries have y downwards from
// its top, so window positions are turned over with its height of 982.
const ScreenInfo kBuiltIn{.name = "Built-in Retina Display",
                          .frame = {0, 0, 1512, 982},
                          .visible = {0, 0, 1512, 949},
                          .scale = 2,
                          .number = 1};
const ScreenInfo kTv{.name = "LG TV SSCR2",
                     .frame = {1512, 0, 1920, 1080},
                     .visible = {1512, 0, 1920, 1055},
                     .scale = 1.5,
                     .number = 5};
// Number 0 stands out from the other screens: the report must not ask the platform about it, and
// still calls the screen awake.
const ScreenInfo kMonitor{.name = "LG Monitor",
                          .frame = {-1280, 100, 1280, 720},
                          .visible = {-1280, 100, 1280, 720},
                          .scale = 1,
                          .number = 0};

// A window in window-server points (top left of the first screen, y down).
WindowEntry window(double x, double y, double width, double height, double pid, double number) {
  return {.layer = 0, .owner_pid = pid, .alpha = 1, .number = number,
          .x = x, .y = y, .width = width, .height = height, .owner = "Editor"};
}

// Each test gets a new platform and default options. The report is built at the moment of the
// call, so the desktop has to be arranged first, and a second call sees later changes.
struct Status : ::testing::Test {
  FakePlatform platform;
  opts::Options options;
  std::string report() { return status_report(platform, options); }
};

TEST_F(Status, NoScreenMatches) {
  platform.desktop.screens = {kBuiltIn, kTv};
  platform.desktop.pointer = {700, 500};
  platform.desktop.lines = {"Desktop: Wayland", "Pointer parking: not allowed here"};
  options.screen = "xyz";
  // With nothing watched, the lines on window edges and video are left out altogether. The
  // desktop's own lines come last, unchanged.
  EXPECT_EQ(report(),
            "Screens:\n"
            "  Built-in Retina Display   1512 x 982   points at (0, 0), 2x, awake\n"
            "  LG TV SSCR2               1920 x 1080  points at (1512, 0), 1.5x, awake\n"
            "  No screen name contains \"xyz\". Pass part of one with --screen.\n"
            "Pointer: (700, 500) on Built-in Retina Display\n"
            "Screen locked: no\n"
            "Desktop: Wayland\n"
            "Pointer parking: not allowed here\n");
}

TEST_F(Status, TheFirstMatchingScreenIsWatchedWithItsEdgesAndVideo) {
  // Two screens contain "lg": only the first listed is watched. The TV shows two windows, the
  // front one hiding part of the back one's top edge; the back one's pid keeps a display awake
  // but it does not cover the screen.
  platform.desktop.screens = {kBuiltIn, kMonitor, kTv};
  platform.desktop.asleep = {5};
  platform.desktop.locked = true;
  platform.desktop.pointer = {-1280, 820};  // the monitor's top-left corner
  // The tops lie at 982 - 282 = 700 and 982 - 332 = 650, which is 120 and 170 below the monitor's
  // top at 820. The front window reaches from 700 down to 500 and so covers the back one's edge
  // from x = -680 on, leaving -1080 to -680.
  platform.desktop.windows = {window(-680, 282, 600, 200, 31, 2),
                              window(-1080, 332, 800, 400, 30, 1)};
  platform.desktop.assertions = {{.pid = 30, .type = "PreventUserIdleDisplaySleep", .process_name = "Player"}};
  options.screen = "lg";
  EXPECT_EQ(report(),
            "Screens:\n"
            "  Built-in Retina Display   1512 x 982   points at (0, 0), 2x, awake\n"
            "  LG Monitor                1280 x 720   points at (-1280, 100), 1x, awake  <- watched\n"
            "  LG TV SSCR2               1920 x 1080  points at (1512, 0), 1.5x, asleep\n"
            "Window edges with room for a bear: 2\n"
            "  from -680 to -80, 120 points below the top of the screen\n"
            "  from -1080 to -680, 170 points below the top of the screen\n"
            "Full-screen video on LG Monitor: no\n"
            "Pointer: (-1280, 820) on LG Monitor\n"
            "Screen locked: yes\n");
}

TEST_F(Status, SaverEditionWatchesEveryScreenAndMarksOnlyTheIncluded) {
  platform.desktop.edition = Edition::Saver;
  platform.desktop.screens = {kBuiltIn, kTv};
  // Exclusion removes the "watched" mark only; the edges and the video of this screen are still
  // reported.
  platform.bools[excluded_display_key(1)] = true;
  // A player covering the TV, one point short each way, with its own display assertion.
  platform.desktop.windows = {window(1513, -97, 1918, 1078, 77, 9)};
  platform.desktop.assertions = {{.pid = 77, .type = "NoDisplaySleepAssertion", .process_name = "Player"}};
  // Both screens contain this point, and the first in the list is named.
  platform.desktop.pointer = {1512, 500};  // on the edge the two screens share
  EXPECT_EQ(report(),
            "Screens:\n"
            "  Built-in Retina Display   1512 x 982   points at (0, 0), 2x, awake\n"
            "  LG TV SSCR2               1920 x 1080  points at (1512, 0), 1.5x, awake  <- watched\n"
            "Window edges with room for a bear: 0\n"
            "Window edges with room for a bear: 0\n"
            "Full-screen video on Built-in Retina Display: no\n"
            "Full-screen video on LG TV SSCR2: yes\n"
            "Pointer: (1512, 500) on Built-in Retina Display\n"
            "Screen locked: no\n");
}

TEST_F(Status, LongNamesScreenZeroAndAPointerBetweenScreens) {
  ScreenInfo longer = kMonitor;
  longer.name = "A Very Long Projector Name Indeed";
  platform.desktop.screens = {kBuiltIn, longer};
  platform.desktop.pointer = {-5, 10};  // in the gap left of the first screen, below the monitor
  options.screen = "projector";
  const std::string text = report();
  // Names are padded to 24 characters but never cut, so this one of 33 pushes the columns after it
  // to the right.
  EXPECT_NE(text.find("  A Very Long Projector Name Indeed  1280 x 720   points at (-1280, 100), "
                      "1x, awake  <- watched\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Pointer: (-5, 10) on no screen\n"), std::string::npos) << text;
  // The message calls front() on a list that should be empty; this works because the streamed part
  // is evaluated only when the check fails.
  EXPECT_TRUE(platform.problems.empty()) << platform.problems.front();  // 0 is never asked
}

TEST_F(Status, NoScreensAtAll) {
  // The default search text is "LG". The saver edition does not choose its screen by name, so its
  // report has no such line even without screens.
  EXPECT_EQ(report(),
            "Screens:\n"
            "  No screen name contains \"LG\". Pass part of one with --screen.\n"
            "Pointer: (0, 0) on no screen\n"
            "Screen locked: no\n");
  platform.desktop.edition = Edition::Saver;
  EXPECT_EQ(report(), "Screens:\nPointer: (0, 0) on no screen\nScreen locked: no\n");
}

TEST(StatusScreens, NamesMatchIgnoringCaseWithBlanksAsTyped) {
  ScreenInfo tv, big;
  tv.name = "LG TV";
  big.name = "Big LG";
  const std::vector<ScreenInfo> screens{tv, big};
  // Both names contain "lg", so the order of the list decides. With the leading blank only "Big
  // LG" matches, as the search text is not trimmed.
  EXPECT_EQ(matching_screens(screens, "lg").front().name, "LG TV");
  EXPECT_EQ(matching_screens(screens, " LG").front().name, "Big LG");
  EXPECT_TRUE(matching_screens(screens, "Dell").empty());
}

}  // namespace
}  // namespace shell
