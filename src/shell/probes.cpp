/*
 * Turns the platform's raw answers into values the shell can act on, keeping nothing between
 * calls. Idle times, windows and display assertions each have a function that asks the `Platform`
 * and hands the answer to another that applies the rules to plain data. `plays_full_screen` then
 * joins the two lists by pid; it takes the first window that fits, so the window list must keep
 * its front-to-back order.
 */
#include "shell/probes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace shell {

namespace {

// The assertion types that keep a display on; others, and names that only begin alike, do not.
constexpr std::string_view kDisplayAssertions[] = {"PreventUserIdleDisplaySleep",
                                                   "NoDisplaySleepAssertion"};

template <typename Int>
Int clamped(double value) {
  // Not-a-number is caught first because `std::clamp` would let it through, and casting it, or a
  // value out of range, to an integer is undefined. For `std::uint32_t`, -5 becomes 0 and 5e9
  // becomes 4294967295. The limits of 32-bit types are exact as doubles; the largest 64-bit value
  // would round up out of range.
  if (std::isnan(value)) return 0;
  const double lo = std::numeric_limits<Int>::min(), hi = std::numeric_limits<Int>::max();
  return static_cast<Int>(std::clamp(value, lo, hi));
}

bool keeps_display_on(const std::optional<std::string>& type) {
  return type && std::ranges::find(kDisplayAssertions, std::string_view(*type)) !=
                     std::end(kDisplayAssertions);
}

}  // namespace

double combined_seconds(double hid_system, double combined_session) {
  // Checked before `std::min`, whose answer with a not-a-number argument depends on the order of
  // the two. One unknown source thus makes the whole reading unknown, and `happened_since` then
  // answers false.
  if (!std::isfinite(hid_system) || !std::isfinite(combined_session)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::min(hid_system, combined_session);
}

double seconds_since(Platform& platform, EventType type) {
  const double hid = platform.seconds_since(EventSource::HidSystem, type);
  const double session = platform.seconds_since(EventSource::CombinedSession, type);
  return combined_seconds(hid, session);
}

bool happened_since(double seconds_ago, double since) {
  // A negative age is refused as well, and the limit is inclusive: an event 5 seconds old counts
  // for `since` = 5.
  return seconds_ago >= 0 && since >= seconds_ago;
}

double main_height(Platform& platform, double fallback) {
  const std::vector<ScreenInfo> all = platform.screens();
  return all.empty() ? fallback : all.front().frame.height;
}

std::vector<OpenWindow> open_windows(std::span<const WindowEntry> entries, std::int32_t own_pid,
                                     double main_height) {
  std::vector<OpenWindow> windows;
  for (const WindowEntry& e : entries) {
    if (!e.layer || *e.layer != 0) continue;
    if (!e.owner_pid || !e.number) continue;
    if (*e.owner_pid == static_cast<double>(own_pid)) continue;
    // Written as a negation so that an alpha that is not a number is dropped too.
    if (!e.alpha || !(*e.alpha > 0.5)) continue;
    if (!e.x || !e.y || !e.width || !e.height) continue;
    // The y axis turns over here: with a main height of 1000, a window at y 100 and 300 high gets
    // top 900 and bottom 600.
    windows.push_back({.owner = e.owner.value_or(""),
                       .left = *e.x,
                       .right = *e.x + *e.width,
                       .top = main_height - *e.y,
                       .bottom = main_height - *e.y - *e.height,
                       .number = clamped<std::uint32_t>(*e.number),
                       .pid = clamped<std::int32_t>(*e.owner_pid)});
  }
  return windows;
}

std::vector<OpenWindow> open_windows(Platform& platform, double main_height) {
  return open_windows(platform.window_list(), platform.own_pid(), main_height);
}

// This process's own assertions stay in, since no pid is given to tell them by; the `Platform`
// overload takes them out.
std::vector<DisplayAssertion> keeping_display_on(std::span<const AssertionEntry> entries) {
  std::vector<DisplayAssertion> kept;
  for (const AssertionEntry& e : entries) {
    if (keeps_display_on(e.type)) kept.push_back({e.pid, e.process_name.value_or("")});
  }
  return kept;
}

std::vector<DisplayAssertion> keeping_display_on(Platform& platform) {
  std::vector<DisplayAssertion> kept = keeping_display_on(platform.power_assertions());
  // Whatever the system holds for this program (its own activity, say) is never someone's video.
  std::erase_if(kept,
                [own = platform.own_pid()](const DisplayAssertion& a) { return a.pid == own; });
  return kept;
}

// With both edges included, a point on the border of two adjoining screens lies in both, so a
// caller that searches a list gets the earlier one.
bool contains(const Rect& rect, Point p) {
  return rect.x <= p.x && p.x <= rect.x + rect.width && rect.y <= p.y &&
         p.y <= rect.y + rect.height;
}

bool plays_full_screen(std::span<const OpenWindow> windows, const Rect& rect,
                       std::span<const DisplayAssertion> assertions) {
  // Only the frontmost window centred here is judged: a small dialog in front of a full-screen
  // video makes the answer false.
  const auto front = std::ranges::find_if(windows, [&](const OpenWindow& w) {
    return contains(rect, {(w.left + w.right) / 2, (w.top + w.bottom) / 2});
  });
  if (front == windows.end()) return false;
  // Only a lower bound: on a rectangle 1920 wide, 1918 is enough, and a larger window passes too.
  if (front->right - front->left < rect.width - 2) return false;
  if (front->top - front->bottom < rect.height - 2) return false;
  for (const DisplayAssertion& a : assertions) {
    if (a.pid == front->pid) return true;
  }
  // Here the assertion may belong to a process other than the window's owner, so the pids need not
  // match and the process name decides.
  if (front->owner != "Safari") return false;
  return std::ranges::any_of(assertions, [](const DisplayAssertion& a) {
    return a.process_name.find("WebKit") != std::string::npos;
  });
}

}  // namespace shell
