// logind's answers in the shell's terms, and the small translations of the input readings.

#include <gtest/gtest.h>

#include "linux/linux_bus.hpp"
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

}  // namespace
}  // namespace linux_desktop
