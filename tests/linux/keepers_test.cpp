// Who keeps the display on, from sources that name a process, a window or nobody, and a player
// that only resets the X server's idle clock.

#include <gtest/gtest.h>

#include "linux/linux_keepers.hpp"

namespace linux_desktop {
namespace {

// A window in window-server points (origin top left, y down), front to back.
shell::WindowEntry window(double number, double pid, double x, double y, double w, double h,
                          const char* owner) {
  return {.layer = 0, .owner_pid = pid, .alpha = 1, .number = number,
          .x = x, .y = y, .width = w, .height = h, .owner = owner};
}

const std::vector<shell::ScreenInfo> kScreens{
    {.name = "left", .frame = {0, 0, 1920, 1080}, .visible = {0, 0, 1920, 1080}},
    {.name = "TV", .frame = {1920, 0, 1280, 1080}, .visible = {1920, 0, 1280, 1080}},
};

TEST(Keepers, EachSourceIsMatchedToTheWindowsItCanName) {
  const std::vector<shell::WindowEntry> windows{
      window(0x600001, 77, 0, 0, 1920, 1080, "mpv"),        // full screen on the left
      window(0x500001, 66, 1920, 0, 1280, 1080, "firefox"), // full screen on the TV
      window(0x400001, 55, 100, 100, 400, 300, "xterm"),
  };
  struct Case {
    const char* what;
    std::vector<Keeper> keepers;
    std::vector<shell::AssertionEntry> expected;
  };
  const Case cases[] = {
      {"a pid stands for itself, wherever its windows are",
       {{.name = "Player", .pid = 55}},
       {{55, kKeepsDisplayOn, "Player"}}},
      {"a window stands for its owner",
       {{.name = "org.mozilla.firefox", .window = 0x500001}},
       {{66, kKeepsDisplayOn, "org.mozilla.firefox"}}},
      {"a window not on screen stands for nobody", {{.name = "gone", .window = 0x999}}, {}},
      {"nobody in particular: the full-screen window in front on each screen",
       {{.name = "org.freedesktop.PowerManagement"}},
       {{77, kKeepsDisplayOn, "mpv"}, {66, kKeepsDisplayOn, "firefox"}}},
      {"no keepers, no assertions", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(assertions_for(c.keepers, windows, kScreens, 1), c.expected) << c.what;
  }
}

TEST(Keepers, AnUnnamedKeeperNeedsAWindowThatFillsTheScreenInFront) {
  const Keeper someone{.name = "X screen saver reset"};
  // A small window in front of a full-screen one: the small one is judged, and does not fill.
  const std::vector<shell::WindowEntry> covered{
      window(2, 55, 900, 500, 300, 200, "xterm"),
      window(1, 77, 0, 0, 1920, 1080, "mpv"),
  };
  EXPECT_TRUE(assertions_for({&someone, 1}, covered, kScreens, 1).empty());
  // This program's own windows are never judged.
  const std::vector<shell::WindowEntry> own{window(3, 1, 0, 0, 1920, 1080, "borv-awake")};
  EXPECT_TRUE(assertions_for({&someone, 1}, own, kScreens, 1).empty());
}

TEST(Keepers, AnIdleClockResetWithoutTheUsersInputIsAProgramsForAMinute) {
  IdleResets resets;
  constexpr std::int64_t s = 1'000'000;
  // The server's last input matches the user's: no reset.
  EXPECT_FALSE(resets.note(100 * s, 30'000, 70 * s));
  // The pointer is read only a few times a second: input a moment after the user's is theirs.
  EXPECT_FALSE(resets.note(101 * s, 30'000, 70 * s));  // server input at 71 s
  // The server saw input at 99 s; the user's last was at 70 s.
  EXPECT_TRUE(resets.note(100 * s, 1'000, 70 * s));
  EXPECT_TRUE(resets.note(159 * s, 60'000, 70 * s));
  EXPECT_FALSE(resets.note(160 * s, 61'000, 70 * s));  // a minute without a new reset
}

}  // namespace
}  // namespace linux_desktop
