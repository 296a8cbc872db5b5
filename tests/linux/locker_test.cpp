// Screen lockers as the X server shows them, and what the session's services say of the lock.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "linux/linux_lock.hpp"
#include "linux/linux_locker.hpp"

namespace linux_desktop {
namespace {

// Windows are listed bottom to top, and the lowest one that qualifies wins. To qualify, a window
// must bypass the window manager (third field), be mapped (fourth), take more than input (fifth,
// false when left out), fill at least one monitor and not be among the program's own.
TEST(Locker, TheLowestForeignWindowOverAWholeMonitorWithoutTheWindowManagerIsTheCover) {
  const std::vector<Monitor> monitors{{.output = "A", .model = {}, .frame = {0, 0, 1920, 1080}},
                                      {.output = "B", .model = {}, .frame = {1920, 0, 1280, 720}}};
  const StackedWindow frame{1, {0, 0, 1920, 1080}, false, true};     // a managed full-screen window
  const StackedWindow menu{2, {10, 10, 200, 300}, true, true};       // a popup menu
  const StackedWindow ours{3, {0, 0, 1920, 1080}, true, true};       // an overlay
  // Large enough for both monitors, so only its unmapped state rules it out.
  const StackedWindow hidden{4, {0, 0, 3200, 1080}, true, false};    // unmapped
  const StackedWindow saver{5, {0, 0, 3200, 1080}, true, true};      // xscreensaver's
  const StackedWindow dialog{6, {0, 0, 3200, 1080}, true, true};     // its unlock dialog above
  // Spans x 1920 to 3200 and y 0 to 720, exactly monitor B: filling one monitor is enough, even
  // with A left open.
  const StackedWindow tv_lock{7, {1920, 0, 1280, 720}, true, true};  // covers only the TV
  // Sits at the bottom of its stacks, so it has to be passed over without ending the search: with
  // the saver above it, the answer is still 5.
  const StackedWindow guard{8, {0, 0, 1920, 1080}, true, true, true};  // mutter's, input only
  // The overlay fills monitor A just as a locker would; its id in this set is all that tells it
  // apart.
  const std::set<XWindow> own{3};
  struct Case {
    std::vector<StackedWindow> windows;  // bottom to top
    std::optional<XWindow> cover;
  };
  const Case cases[] = {
      {{frame, menu, ours}, std::nullopt},
      {{frame, hidden, ours}, std::nullopt},
      {{frame, ours, saver, dialog}, 5},
      {{frame, tv_lock, ours}, 7},
      {{guard, frame, ours}, std::nullopt},
      {{guard, frame, ours, saver}, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(lowest_cover(c.windows, monitors, own), c.cover);
}

TEST(Locker, XscreensaversStatusSaysBlankedOrLocked) {
  constexpr XAtom blank = 300, lock = 301;
  EXPECT_FALSE(saver_status_on({}, blank, lock));
  // The first value decides. The nonzero second value in the off case must not count as a state,
  // and neither must an atom that is neither blank nor lock, such as 99.
  const long off[] = {0, 1797518590, 0}, locked[] = {301, 1797518604, 0},
             blanked[] = {300, 1, 0}, other[] = {99, 1, 0};
  EXPECT_FALSE(saver_status_on(off, blank, lock));
  EXPECT_TRUE(saver_status_on(locked, blank, lock));
  EXPECT_TRUE(saver_status_on(blanked, blank, lock));
  EXPECT_FALSE(saver_status_on(other, blank, lock));
}

TEST(Lock, SignalsAreReadOnlyWhenTheyHaveTheirTypes) {
  struct Case {
    const char* text;  // a GVariant in its text form
    std::optional<bool> hint;
    // Expected true when the signal lists LockedHint as changed but carries no value, so the
    // caller has to fetch it.
    bool ask;
  };
  const Case hints[] = {
      {"('org.freedesktop.login1.Session', {'LockedHint': <true>}, @as [])", true, false},
      {"('org.freedesktop.login1.Session', {'Active': <true>}, @as [])", std::nullopt, false},
      {"('org.freedesktop.login1.Session', @a{sv} {}, ['LockedHint'])", std::nullopt, true},
      {"('org.freedesktop.login1.Session', {'LockedHint': <'yes'>}, @as [])", std::nullopt, false},
      {"('org.freedesktop.login1.Session', 7)", std::nullopt, false},  // malformed
      {"(true,)", std::nullopt, false},
  };
  for (const Case& c : hints) {
    // Parsing returns a floating reference; sinking it makes this loop the owner, which the unref
    // at the end balances.
    GVariant* v = g_variant_ref_sink(g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr));
    ASSERT_NE(v, nullptr) << c.text;
    // Reset for each case, so a true left by one signal cannot pass for the next one's answer.
    bool ask = false;
    EXPECT_EQ(hint_from_signal(v, ask), c.hint) << c.text;
    EXPECT_EQ(ask, c.ask) << c.text;
    g_variant_unref(v);
  }
  // The first entry spells out the pair's type so that the braced ones can convert to it. A string
  // or an extra member gives nullopt, not false.
  for (const auto& [text, active] : {std::pair{"(true,)", std::optional<bool>(true)},
                                     {"(false,)", false},
                                     {"('true',)", std::nullopt},
                                     {"(true, 1)", std::nullopt}}) {
    GVariant* v = g_variant_ref_sink(g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
    bool ask = false;
    EXPECT_EQ(active_from_signal(v, ask), active) << text;
    g_variant_unref(v);
  }
}

TEST(Bus, AMissingMethodIsNotKnowingAndASlowServiceIsAskedLessOften) {
  EXPECT_EQ(failure_of("org.freedesktop.DBus.Error.UnknownMethod"), Failure::Missing);
  EXPECT_EQ(failure_of("org.freedesktop.DBus.Error.ServiceUnknown"), Failure::Missing);
  EXPECT_EQ(failure_of("org.freedesktop.DBus.Error.NoReply"), Failure::Passing);
  EXPECT_EQ(failure_of(""), Failure::Passing);  // a timeout has no D-Bus name
  BackOff back_off;
  constexpr std::int64_t s = 1'000'000;
  EXPECT_TRUE(back_off.due(0));
  std::int64_t now = 0;
  std::vector<std::int64_t> waits;
  // Each failure happens at the moment the previous wait ran out. The first, at 0 s, is due again
  // at 1 s; the second, at 1 s, is due at 3 s, a wait of 2. Doubling 32 would give 64, but the
  // wait stops at 60.
  for (int i = 0; i < 8; ++i) {
    back_off.failed(now);
    std::int64_t next = now;
    while (!back_off.due(next)) next += s / 2;
    waits.push_back((next - now) / s);
    now = next;
  }
  EXPECT_EQ(waits, (std::vector<std::int64_t>{1, 2, 4, 8, 16, 32, 60, 60}));
  back_off.answered();
  EXPECT_TRUE(back_off.due(now));
}

}  // namespace
}  // namespace linux_desktop
