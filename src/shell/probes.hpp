#pragma once
// What the shell makes of the desktop's raw answers: input idle times, the other applications'
// windows, the processes that keep a display awake, and whether a full-screen video plays.
// Probes never fail: a missing or ill-typed answer counts as nothing seen.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shell/platform.hpp"

namespace shell {

// One on-screen window of another application, in the shell's points (y up, so top > bottom).
struct OpenWindow {
  std::string owner;
  double left = 0, right = 0, top = 0, bottom = 0;
  std::uint32_t number = 0;
  std::int32_t pid = 0;
  friend bool operator==(const OpenWindow&, const OpenWindow&) = default;
};

// A process holding a display awake.
struct DisplayAssertion {
  std::int32_t pid = 0;
  std::string process_name;
  friend bool operator==(const DisplayAssertion&, const DisplayAssertion&) = default;
};

// Seconds since the last event of `type`: the smaller of the two sources' answers when both are
// finite, else not a number.
double seconds_since(Platform& platform, EventType type);
// The same rule on the two answers themselves.
double combined_seconds(double hid_system, double combined_session);

// Whether an event `seconds_ago` seconds old happened within the last `since` seconds; a reading
// that is not a number never counts.
bool happened_since(double seconds_ago, double since);

// The height of the first screen, or `fallback` when there is none: it turns window-server
// coordinates into the shell's (y' = main height − y).
double main_height(Platform& platform, double fallback);

// The ordinary windows of other processes, front to back, with at least half opacity.
std::vector<OpenWindow> open_windows(Platform& platform, double main_height);
// The same from the window server's raw list and this process's pid.
std::vector<OpenWindow> open_windows(std::span<const WindowEntry> entries, std::int32_t own_pid,
                                     double main_height);

// The other processes holding an assertion that keeps a display on, once per assertion.
std::vector<DisplayAssertion> keeping_display_on(Platform& platform);
// The same from the power manager's raw list.
std::vector<DisplayAssertion> keeping_display_on(std::span<const AssertionEntry> entries);

// Whether the frontmost window centred on `rect` covers it (to within 2 points) and its owner
// keeps a display awake (for "Safari", a "WebKit" process counts too).
bool plays_full_screen(std::span<const OpenWindow> windows, const Rect& rect,
                       std::span<const DisplayAssertion> assertions);

// Whether `p` lies inside `rect`, edges included.
bool contains(const Rect& rect, Point p);

}  // namespace shell
