// The last input dated from a compositor's idle notifications.

#include "wayland/idle_clock.hpp"

#include <gtest/gtest.h>

namespace wayland_desktop {
namespace {

TEST(IdleClock, RecentUntilTheShortWatchSpeaksThenCountsFromTheInputItDates) {
  IdleClock clock(1.0, 10.0);
  EXPECT_TRUE(clock.recent());
  EXPECT_EQ(clock.seconds_since(10.5), 0);
  // Nobody touched anything since the watch began: it says so one second later.
  clock.idled(1.0, 11.0);
  EXPECT_FALSE(clock.recent());
  EXPECT_DOUBLE_EQ(clock.seconds_since(11.0), 1.0);
  EXPECT_DOUBLE_EQ(clock.seconds_since(75.0), 65.0);
}

TEST(IdleClock, ResumedIsInputNowAndTheNextIdledDatesTheLastOne) {
  IdleClock clock(1.0, 0.0);
  clock.idled(1.0, 1.0);
  clock.resumed(30.0);
  EXPECT_TRUE(clock.recent());
  EXPECT_EQ(clock.seconds_since(30.9), 0);
  // The user went on typing until 42: the watch speaks at 43.
  clock.idled(1.0, 43.0);
  EXPECT_DOUBLE_EQ(clock.seconds_since(50.0), 8.0);
}

TEST(IdleClock, ALaterWatchOrARepeatedIdledDoesNotMoveTheDate) {
  IdleClock clock(1.0, 0.0);
  clock.idled(1.0, 5.0);
  clock.idled(60.0, 64.0);  // a longer watch, late for any reason
  clock.idled(1.0, 70.0);   // a compositor that repeats itself
  EXPECT_DOUBLE_EQ(clock.seconds_since(100.0), 96.0);
}

TEST(IdleClock, NeverNegativeWhenTheClockReadsBeforeTheDate) {
  IdleClock clock(1.0, 0.0);
  clock.idled(1.0, 5.0);
  EXPECT_EQ(clock.seconds_since(3.0), 0);
}

}  // namespace
}  // namespace wayland_desktop
