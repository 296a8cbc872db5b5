// GNOME's idle clock for the X11 backend through XWayland: when it is read, what its answers and
// signals say (malformed ones saying nothing), and how it joins the X server's clock.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "linux/linux_seat_idle.hpp"

namespace linux_desktop {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SeatIdle, XWaylandIsToldByTheSessionOrByTheServer) {
  struct Case {
    const char* wayland_display;
    const char* session_type;
    bool extension;
    bool xwayland;
  };
  const Case cases[] = {
      {nullptr, nullptr, false, false},
      {nullptr, "x11", false, false},
      {"", "", false, false},
      {"wayland-0", nullptr, false, true},
      {nullptr, "wayland", false, true},
      {nullptr, "x11", true, true},
      {nullptr, "waylandish", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(through_xwayland(c.wayland_display, c.session_type, c.extension), c.xwayland)
        << (c.wayland_display ? c.wayland_display : "-") << " "
        << (c.session_type ? c.session_type : "-") << " " << c.extension;
  }
}

TEST(SeatIdle, GnomesClockIsReadOnlyThroughXWaylandAndOnceItAnswers) {
  EXPECT_EQ(choose_clock(false, true), IdleClock::X);
  EXPECT_EQ(choose_clock(false, std::nullopt), IdleClock::X);
  EXPECT_EQ(choose_clock(true, true), IdleClock::Seat);
  EXPECT_EQ(choose_clock(true, false), IdleClock::XOnlySeen);
  EXPECT_EQ(choose_clock(true, std::nullopt), IdleClock::XOnlySeen);  // not answered yet
}

TEST(SeatIdle, TheReportSaysWhichClockAndWhatIsNotSeen) {
  EXPECT_EQ(x11_desktop_lines(false, IdleClock::X), std::vector<std::string>{"Desktop: X11"});
  const std::vector<std::string> gnome = x11_desktop_lines(true, IdleClock::Seat);
  EXPECT_EQ(gnome.at(0), "Desktop: X11 through XWayland (GNOME)");
  EXPECT_EQ(gnome.at(1), "Idle clock: GNOME's idle monitor");
  EXPECT_NE(std::ranges::find(gnome, "Activity: any input counts for every screen"), gnome.end());
  const std::vector<std::string> other = x11_desktop_lines(true, IdleClock::XOnlySeen);
  EXPECT_EQ(other.at(0), "Desktop: X11 through XWayland");
  EXPECT_EQ(other.at(1), "Idle clock: the X server's; input to native Wayland windows is not seen");
  for (const auto& lines : {gnome, other}) {
    EXPECT_NE(std::ranges::find(lines,
                                "Window list: X windows only; native Wayland windows are not seen"),
              lines.end());
  }
}

TEST(SeatIdle, TheMostRecentReadingOfEitherClockCounts) {
  struct Case {
    double a, b, expected;
  };
  const Case cases[] = {
      {3, 7, 3}, {7, 3, 3}, {kNaN, 4, 4}, {4, kNaN, 4}, {kInf, 2, 2}, {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(most_recent(c.a, c.b), c.expected) << c.a << " " << c.b;
  EXPECT_TRUE(std::isnan(most_recent(kNaN, kInf)));
}

TEST(SeatIdle, RepliesAndSignalsAreReadOnlyInTheirOwnTypes) {
  struct Case {
    const char* text;  // a GVariant in its text form
    std::optional<std::uint64_t> idle;
    std::optional<std::uint32_t> id;
  };
  const Case cases[] = {
      {"(uint64 7212,)", 7212, std::nullopt},
      {"(uint32 3,)", std::nullopt, 3},
      {"(uint64 0,)", 0, std::nullopt},
      {"(uint32 4294967295,)", std::nullopt, 4294967295u},
      {"uint64 7212", std::nullopt, std::nullopt},    // not in a tuple
      {"(int64 7212,)", std::nullopt, std::nullopt},  // signed
      {"(uint64 1, uint64 2)", std::nullopt, std::nullopt},
      {"('7212',)", std::nullopt, std::nullopt},
      {"(<uint64 7212>,)", std::nullopt, std::nullopt},  // boxed
      {"()", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    GVariant* value =
        g_variant_ref_sink(g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr));
    ASSERT_NE(value, nullptr) << c.text;
    EXPECT_EQ(idletime_in(value), c.idle) << c.text;
    EXPECT_EQ(watch_id_in(value), c.id) << c.text;
    g_variant_unref(value);
  }
  EXPECT_EQ(idletime_in(nullptr), std::nullopt);
  EXPECT_EQ(watch_id_in(nullptr), std::nullopt);
}

constexpr std::uint64_t kInterval = 1000;
constexpr std::int64_t kSecond = 1'000'000;

TEST(SeatIdle, TheWatchesTellWhenTheSeatLastHadInput) {
  SeatIdle seat;
  EXPECT_EQ(seat.last_input_us(10 * kSecond), std::nullopt);
  seat.reading(4000, 10 * kSecond, kInterval);
  EXPECT_EQ(seat.last_input_us(12 * kSecond), 6 * kSecond);
  // A key at 20 s: in use until the idle watch says a second has passed without input.
  seat.became_active(20 * kSecond);
  EXPECT_TRUE(seat.active());
  EXPECT_EQ(seat.last_input_us(23 * kSecond), 23 * kSecond);
  seat.became_idle(kInterval, 24 * kSecond);
  EXPECT_FALSE(seat.active());
  EXPECT_EQ(seat.last_input_us(30 * kSecond), 23 * kSecond);
}

TEST(SeatIdle, ReadingsNeverTakeTheLastInputBackAndEndALostSpellOfUse) {
  SeatIdle seat;
  seat.reading(500, 10 * kSecond, kInterval);
  // An answer asked before input it arrives after says less than the input did.
  seat.reading(9000, 11 * kSecond, kInterval);
  EXPECT_EQ(seat.last_input_us(12 * kSecond), 9'500'000);
  seat.became_active(20 * kSecond);
  seat.reading(300, 25 * kSecond, kInterval);  // still typing
  EXPECT_TRUE(seat.active());
  // The idle signal went astray: the reading shows the seat idle past the interval.
  seat.reading(4000, 30 * kSecond, kInterval);
  EXPECT_FALSE(seat.active());
  EXPECT_EQ(seat.last_input_us(31 * kSecond), 26 * kSecond);
  // An idle time beyond any clock says nothing.
  seat.reading(std::numeric_limits<std::uint64_t>::max(), 32 * kSecond, kInterval);
  EXPECT_EQ(seat.last_input_us(33 * kSecond), 26 * kSecond);
}

}  // namespace
}  // namespace linux_desktop
