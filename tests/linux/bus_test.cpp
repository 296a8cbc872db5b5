// logind's answers in the shell's terms, and the small translations of the input readings.

#include <gtest/gtest.h>

#include "linux/linux_bus.hpp"
#include "linux/linux_keepers.hpp"
#include "linux/linux_input.hpp"

namespace linux_desktop {
namespace {

TEST(Bus, IdleInhibitorsKeepTheDisplayOnAndAreNamedByWhoHoldsThem) {
  const std::vector<Inhibitor> inhibitors{
      {"idle", "Player", "Video", "block", 1000, 41},
      {"sleep:idle:shutdown", "Browser", "Film", "block", 1000, 42},
      {"sleep", "Updater", "Busy", "delay", 0, 43},
      {"handle-lid-switch", "idler", "idle", "block", 0, 44},  // "idle" only in the names
  };
  const std::vector<shell::AssertionEntry> expected{
      {41, kKeepsDisplayOn, "Player"},
      {42, kKeepsDisplayOn, "Browser"},
      {43, "sleep", "Updater"},
      {44, "handle-lid-switch", "idler"},
  };
  EXPECT_EQ(assertions_from(inhibitors), expected);
}

TEST(Bus, SessionPathsEscapeAsLogindDoes) {
  EXPECT_EQ(session_path("c1"), "/org/freedesktop/login1/session/c1");
  EXPECT_EQ(session_path("2"), "/org/freedesktop/login1/session/_32");
  EXPECT_EQ(session_path("a-b"), "/org/freedesktop/login1/session/a_2db");
}

TEST(Input, ButtonsAreClicksOrTheWheel) {
  EXPECT_EQ(button_kind(1), shell::EventType::LeftMouseDown);
  EXPECT_EQ(button_kind(2), shell::EventType::OtherMouseDown);
  EXPECT_EQ(button_kind(3), shell::EventType::RightMouseDown);
  for (int wheel : {4, 5, 6, 7}) EXPECT_EQ(button_kind(wheel), shell::EventType::ScrollWheel);
  EXPECT_EQ(button_kind(8), shell::EventType::OtherMouseDown);
}

TEST(Input, ThePointerMovedByTheProgramIsNotTheUsersInput) {
  const Warp warp{.at_us = 10'000'000, .idle_before_ms = 300'000};
  // Half a second after the warp the server says half a second: the user is five minutes idle.
  EXPECT_EQ(user_idle_ms(500, warp, 10'500'000), 300'500u);
  EXPECT_EQ(user_idle_ms(480, warp, 10'500'000), 300'500u);  // the server took a moment
  // The user moved a quarter second after the warp.
  EXPECT_EQ(user_idle_ms(250, warp, 10'500'000), 250u);
  EXPECT_EQ(user_idle_ms(500, std::nullopt, 10'500'000), 500u);
}

TEST(Input, TheUserActsSinceAWarpByLeavingItsSpotOrPressing) {
  // Input within a tenth of a second of the warp cannot be told from it by the idle time alone.
  const Warp warp{.at_us = 10'000'000, .idle_before_ms = 300'000, .rest_x = 1919, .rest_y = 700};
  EXPECT_FALSE(acted_since(warp, 1919, 700, 9'000'000));
  EXPECT_TRUE(acted_since(warp, 1919, 730, 9'000'000));
  EXPECT_TRUE(acted_since(warp, 1900, 700, 9'000'000));
  EXPECT_TRUE(acted_since(warp, 1919, 700, 10'020'000));  // a key 20 ms after the warp
}

}  // namespace
}  // namespace linux_desktop
