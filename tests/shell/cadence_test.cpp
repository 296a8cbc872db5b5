// When timers fall due: a tick arming the next keeps the cadence from its own due time.

#include "shell/cadence.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace shell {
namespace {

TEST(DueTime, ATickArmingTheNextKeepsTheCadence) {
  constexpr std::int64_t kFrame = 16'667;  // microseconds, as the Linux loop counts
  const std::int64_t due = 1'000'000;
  struct Case {
    const char* what;
    std::int64_t now;
    const std::int64_t* firing;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"armed outside any timer: from now", due + 5'000, nullptr, due + 5'000 + kFrame},
      {"a tick that took 5 ms: a frame after its own due time", due + 5'000, &due, due + kFrame},
      {"a tick that ran past its next frame: at once", due + 20'000, &due, due + 20'000},
  };
  for (const Case& c : cases) EXPECT_EQ(due_time(c.now, kFrame, c.firing), c.expected) << c.what;
  // Seconds, as the Mac's run loop counts.
  const double firing = 10.0;
  EXPECT_DOUBLE_EQ(due_time(10.004, 0.5, &firing), 10.5);
}

}  // namespace
}  // namespace shell
