// The stand-in pointer that makes a seat's input count for every screen.

#include "wayland/stand_in_pointer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "shell/probes.hpp"

namespace wayland_desktop {
namespace {

shell::ScreenInfo screen(const char* name, shell::Rect frame, std::uint32_t number) {
  shell::ScreenInfo s;
  s.name = name;
  s.frame = s.visible = frame;
  s.number = number;
  return s;
}

std::vector<shell::ScreenInfo> two_screens() {
  return {screen("A", {0, 0, 1920, 1080}, 1), screen("B", {1920, 0, 1280, 720}, 2)};
}

TEST(StandInPointer, OffEveryScreenAndStillUntilInput) {
  StandInPointer pointer;
  const auto screens = two_screens();
  const shell::Point first = pointer.read(screens, false);
  for (const shell::ScreenInfo& s : screens) EXPECT_FALSE(shell::contains(s.frame, first));
  EXPECT_EQ(pointer.read(screens, false), first);
}

TEST(StandInPointer, InputVisitsEveryScreenAndNeverRestsOnOneSpotTwice) {
  StandInPointer pointer;
  const auto screens = two_screens();
  std::vector<int> visits(screens.size());
  shell::Point last = pointer.read(screens, false);
  std::vector<shell::Point> seen_on_a;
  for (int i = 0; i < 6; ++i) {
    const shell::Point p = pointer.read(screens, true);
    EXPECT_NE(p, last);
    for (std::size_t s = 0; s < screens.size(); ++s) {
      if (shell::contains(screens[s].frame, p)) ++visits[s];
    }
    if (shell::contains(screens[0].frame, p)) seen_on_a.push_back(p);
    last = p;
  }
  EXPECT_EQ(visits, (std::vector<int>{3, 3}));
  // Each visit to a screen lands elsewhere than the one before, so the shell sees a move.
  for (std::size_t i = 1; i < seen_on_a.size(); ++i) EXPECT_NE(seen_on_a[i], seen_on_a[i - 1]);
  // Once input stops, it stays where it was.
  EXPECT_EQ(pointer.read(screens, false), last);
}

TEST(StandInPointer, OneScreenSeesAMoveOnEveryInput) {
  StandInPointer pointer;
  const std::vector<shell::ScreenInfo> one{screen("A", {0, 0, 800, 600}, 1)};
  shell::Point last = pointer.read(one, true);
  for (int i = 0; i < 4; ++i) {
    const shell::Point p = pointer.read(one, true);
    EXPECT_TRUE(shell::contains(one[0].frame, p));
    EXPECT_NE(p, last);
    last = p;
  }
}

}  // namespace
}  // namespace wayland_desktop
