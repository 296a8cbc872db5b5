// The probes' rules on the desktop's raw answers.

#include "shell/probes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/fake_platform.hpp"

namespace shell {
namespace {

// Feeds hand-made readings, window lists and assertion lists to the functions that decide whether
// input is recent, which windows count and whether a full-screen video plays. Raw entries have
// optional fields and floating-point numbers, as a desktop may omit or garble them; open_windows
// and keeping_display_on filter these into OpenWindow and DisplayAssertion, and plays_full_screen
// works on the filtered lists. The raw window entries measure y downwards, the filtered ones
// upwards.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Probes, TwoSourcesGiveTheSmallerFiniteReading) {
  EXPECT_EQ(combined_seconds(3, 1.5), 1.5);
  EXPECT_EQ(combined_seconds(0.5, 2), 0.5);
  // One reading that is not finite spoils the pair, even when the other is good: a plain minimum
  // would give 1 here. NaN is unequal to itself, hence isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(combined_seconds(kInf, 1)));
  EXPECT_TRUE(std::isnan(combined_seconds(1, kNaN)));
  EXPECT_TRUE(std::isnan(combined_seconds(-kInf, -kInf)));
}

TEST(Probes, AnEventHappenedSinceTheLastCheckOnlyWhenItIsThatRecent) {
  EXPECT_TRUE(happened_since(0.1, 0.25));
  EXPECT_TRUE(happened_since(0.25, 0.25));
  EXPECT_TRUE(happened_since(0, 0.25));
  EXPECT_FALSE(happened_since(0.3, 0.25));
  // The accepted range runs from 0 to the interval, both ends included. A negative age is refused,
  // and NaN fails whichever way it is compared.
  EXPECT_FALSE(happened_since(-1, 0.25));
  EXPECT_FALSE(happened_since(kNaN, 0.25));
}

// The defaults describe a window that passes the filter, so each test spoils just the field it is
// about. The pid is a double so that values beyond 32 bits and NaN can be given.
WindowEntry window(double pid, double alpha = 1, double layer = 0) {
  return {.layer = layer, .owner_pid = pid, .alpha = alpha, .number = 7,
          .x = 100, .y = 50, .width = 400, .height = 300, .owner = "Notes"};
}

TEST(Probes, OpenWindowsKeepOrdinaryOpaqueWindowsOfOtherProcesses) {
  WindowEntry no_bounds = window(12);
  no_bounds.height.reset();
  WindowEntry no_number = window(13);
  no_number.number.reset();
  WindowEntry no_pid = window(14);
  no_pid.owner_pid.reset();
  WindowEntry no_owner = window(15);
  no_owner.owner.reset();
  WindowEntry no_alpha = window(16);
  no_alpha.alpha.reset();
  const std::vector<WindowEntry> entries{
      window(99),          // this process: never listed, whatever its layer
      window(99, 1, 25),   window(10, 0.5),  // half transparent is left out
      window(11, 0.51),    window(17, 1, 3),  // not layer 0
      no_bounds,           no_number,        no_pid, no_owner, no_alpha,
  };
  // Only pids 11 and 15 remain: opacity must be above 0.5, and a missing height, number, pid or
  // alpha drops the entry, while a missing owner becomes an empty string. The last argument is the
  // height that turns y over: top is 900 - 50 = 850 and bottom is 850 - 300 = 550.
  const std::vector<OpenWindow> kept = open_windows(entries, 99, 900);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], (OpenWindow{.owner = "Notes", .left = 100, .right = 500, .top = 850,
                                 .bottom = 550, .number = 7, .pid = 11}));
  EXPECT_EQ(kept[1].pid, 15);
  EXPECT_EQ(kept[1].owner, "");
}

TEST(Probes, OpenWindowsClampNumbersAndPids) {
  WindowEntry huge = window(1e12);
  huge.number = -5;
  WindowEntry nan = window(kNaN);
  nan.number = kNaN;
  // Out-of-range numbers are clamped and NaN becomes 0; the entries are kept. The own pid is 1
  // here, so neither window is taken for this process.
  const std::vector<OpenWindow> kept = open_windows(std::vector{huge, nan}, 1, 0);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].pid, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(kept[0].number, 0u);
  EXPECT_EQ(kept[1].pid, 0);
  EXPECT_EQ(kept[1].number, 0u);
}

TEST(Probes, OnlyTheTwoDisplayAssertionTypesCount) {
  const std::vector<AssertionEntry> entries{
      {.pid = 1, .type = "PreventUserIdleDisplaySleep", .process_name = "Player"},
      {.pid = 2, .type = "NoDisplaySleepAssertion", .process_name = std::nullopt},
      {.pid = 3, .type = "PreventUserIdleSystemSleep", .process_name = "Backup"},
      {.pid = 4, .type = "PreventUserIdleDisplaySleepX", .process_name = "Alike"},
      {.pid = 5, .type = "NoDisplaySleep", .process_name = "Prefix"},
      {.pid = 6, .type = std::nullopt, .process_name = "Untyped"},
      {.pid = 1, .type = "PreventUserIdleDisplaySleep", .process_name = "Player"},
  };
  // Types must match exactly, so neither a longer nor a shorter spelling counts. Order and
  // duplicates are preserved, and a missing process name becomes an empty string.
  EXPECT_EQ(keeping_display_on(entries),
            (std::vector<DisplayAssertion>{{1, "Player"}, {2, ""}, {1, "Player"}}));
}

TEST(Probes, OurOwnAssertionsNeverCount) {
  FakePlatform fake;
  fake.desktop.assertions = {
      {.pid = fake.desktop.own_pid, .type = "PreventUserIdleDisplaySleep", .process_name = "us"},
      {.pid = 7, .type = "PreventUserIdleDisplaySleep", .process_name = "Player"},
  };
  // This overload takes the platform and so can leave out entries with its own_pid; the one for a
  // plain list has no pid to compare with.
  EXPECT_EQ(keeping_display_on(fake), (std::vector<DisplayAssertion>{{7, "Player"}}));
}

struct VideoCase {
  const char* what;
  std::vector<OpenWindow> windows;
  std::vector<DisplayAssertion> assertions;
  bool plays;
};

// The inset is taken off all four sides, so the window is smaller by twice as much: 0.5 gives 1919
// x 1079 and 1.5 gives 1917 x 1077.
OpenWindow covering(double inset, std::int32_t pid, std::string owner = "Player") {
  return {.owner = std::move(owner), .left = inset, .right = 1920 - inset, .top = 1080 - inset,
          .bottom = inset, .number = 1, .pid = pid};
}

TEST(Probes, FullScreenVideoIsTheFrontWindowOnTheScreenCoveringItWithAnAssertion) {
  const OpenWindow small{.owner = "Notes", .left = 800, .right = 1000, .top = 600, .bottom = 400,
                         .number = 2, .pid = 8};
  const OpenWindow elsewhere{.owner = "Notes", .left = 2000, .right = 2200, .top = 600,
                             .bottom = 400, .number = 3, .pid = 8};
  // Windows are listed front to back, and the first one on the screen decides. Its pid must hold
  // an assertion, except that for Safari one from a process with WebKit in its name will do, here
  // pid 9 against the window's 5. Firefox gets no such exception.
  const std::vector<VideoCase> cases{
      {"covering, own assertion", {covering(0, 5)}, {{5, "Player"}}, true},
      {"one point smaller each way", {covering(0.5, 5)}, {{5, "Player"}}, true},
      {"three points smaller", {covering(1.5, 5)}, {{5, "Player"}}, false},
      {"no assertions", {covering(0, 5)}, {}, false},
      {"someone else's assertion", {covering(0, 5)}, {{6, "Other"}}, false},
      {"behind a small window", {small, covering(0, 5)}, {{5, "Player"}}, false},
      {"a window on another screen first", {elsewhere, covering(0, 5)}, {{5, "P"}}, true},
      {"Safari with WebKit", {covering(0, 5, "Safari")}, {{9, "com.apple.WebKit.GPU"}}, true},
      {"Safari without WebKit", {covering(0, 5, "Safari")}, {{9, "coreaudiod"}}, false},
      {"WebKit for another owner", {covering(0, 5, "Firefox")}, {{9, "WebKit"}}, false},
      {"no window", {}, {{5, "Player"}}, false},
  };
  const Rect screen{0, 0, 1920, 1080};
  for (const VideoCase& c : cases) {
    EXPECT_EQ(plays_full_screen(c.windows, screen, c.assertions), c.plays) << c.what;
  }
}

TEST(Probes, ContainsIncludesTheEdges) {
  const Rect r{10, 20, 100, 50};
  EXPECT_TRUE(contains(r, {10, 20}));
  // The far corner is 10 + 100 and 20 + 50. As edges are included, a point on the border of two
  // adjoining screens lies in both.
  EXPECT_TRUE(contains(r, {110, 70}));
  EXPECT_FALSE(contains(r, {110.01, 70}));
  EXPECT_FALSE(contains(r, {kNaN, 30}));
}

}  // namespace
}  // namespace shell
