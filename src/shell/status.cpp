/*
 * Writes the status report as one string and picks the screen that a piece of its name selects.
 * Each section appends to the same text, so the order of the calls is the order of the lines. The
 * Saver edition reports on every screen, the other on one at most. Window edges and full-screen
 * video are worked out from window lists read afresh for each watched screen, all turned into the
 * shell's coordinates with the height of the first screen.
 */
#include "shell/status.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "shell/menu.hpp"
#include "shell/probes.hpp"
#include "stage/ledge.hpp"

namespace shell {

namespace {

// Folds A to Z only, whatever the locale; other bytes, such as those of accented letters in UTF-8,
// stay as they are and must match exactly.
std::string lowercase(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return lower;
}

std::vector<stage::WindowRect> outlines_of(std::span<const OpenWindow> windows) {
  std::vector<stage::WindowRect> outlines;
  for (const OpenWindow& w : windows) {
    outlines.push_back({.left = w.left, .right = w.right, .top = w.top, .bottom = w.bottom,
                        .window = w.number});
  }
  return outlines;
}

// From origin and size to two opposite corners: a rectangle at (10, 20) measuring 100 by 50
// becomes 10, 20, 110, 70.
stage::Area area_of(const Rect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

void screen_line(std::string& out, Platform& platform, const ScreenInfo& s, bool marked) {
  // Number 0 means unknown and must not be passed to `display_asleep`, so such a screen is
  // reported as awake.
  const bool asleep = s.number != 0 && platform.display_asleep(s.number);
  fmt::format_to(std::back_inserter(out),
                 "  {:<24} {:>5.0f} x {:<5.0f} points at ({:.0f}, {:.0f}), {}x, {}{}\n", s.name,
                 s.frame.width, s.frame.height, s.frame.x, s.frame.y, s.scale,
                 asleep ? "asleep" : "awake", marked ? "  <- watched" : "");
}

void edge_lines(std::string& out, Platform& platform, const ScreenInfo& w, double size,
                double main_height) {
  // Scales with the whole frame's height, not the visible part: size 0.5 on a screen 904 points
  // high gives 0.5 × 904 / 226 = 2.
  const double scale = size * w.frame.height / 226;
  const std::vector<stage::WindowRect> outlines =
      outlines_of(open_windows(platform, main_height));
  const std::vector<stage::Ledge> edges =
      stage::bear_ledges(outlines, area_of(w.visible), scale);
  fmt::format_to(std::back_inserter(out), "Window edges with room for a bear: {}\n",
                 edges.size());
  for (const stage::Ledge& e : edges) {
    // The ledge's height is measured up from the coordinate origin, so it is taken from the
    // screen's top edge: with the frame at y 0 and 1000 high, a ledge at 900 is printed as 100.
    fmt::format_to(std::back_inserter(out),
                   "  from {:.0f} to {:.0f}, {:.0f} points below the top of the screen\n", e.lo,
                   e.hi, w.frame.y + w.frame.height - e.top);
  }
}

}  // namespace

std::vector<ScreenInfo> matching_screens(std::span<const ScreenInfo> screens,
                                         std::string_view text) {
  const std::string wanted = lowercase(text);
  // The first match in the desktop's order wins, even when several names contain the text. Empty
  // text is found in any name and so picks the first screen.
  const auto first = std::ranges::find_if(screens, [&](const ScreenInfo& s) {
    return lowercase(s.name).find(wanted) != std::string::npos;
  });
  if (first == screens.end()) return {};
  return {*first};
}

std::string status_report(Platform& platform, const opts::Options& options) {
  const std::vector<ScreenInfo> all = platform.screens();
  // The 0 is never used to convert a window: without screens nothing is watched, and the loops
  // that need the height do not run.
  const double main_h = all.empty() ? 0 : all.front().frame.height;
  const bool saver = platform.edition() == Edition::Saver;
  const std::vector<ScreenInfo> watched =
      saver ? all : matching_screens(all, options.screen);
  const Point p = platform.pointer();

  std::string out = "Screens:\n";
  for (const ScreenInfo& s : all) {
    // Compares whole entries, which works because `watched` is copied from `all`. In the Saver
    // edition this holds for each screen, so `included` alone decides the mark, while the sections
    // below still cover the screens left out.
    const bool is_watched = std::ranges::find(watched, s) != watched.end();
    screen_line(out, platform, s, is_watched && (!saver || included(platform, s.number)));
  }
  if (watched.empty() && !saver) {
    fmt::format_to(std::back_inserter(out),
                   "  No screen name contains \"{}\". Pass part of one with --screen.\n",
                   options.screen);
  }
  for (const ScreenInfo& w : watched) edge_lines(out, platform, w, options.size, main_h);
  for (const ScreenInfo& w : watched) {
    const std::vector<OpenWindow> windows = open_windows(platform, main_h);
    const std::vector<DisplayAssertion> assertions = keeping_display_on(platform);
    fmt::format_to(std::back_inserter(out), "Full-screen video on {}: {}\n", w.name,
                   plays_full_screen(windows, w.frame, assertions) ? "yes" : "no");
  }
  // On an edge shared by two screens the earlier in the list is named.
  const auto under = std::ranges::find_if(all, [&](const ScreenInfo& s) {
    return contains(s.frame, p);
  });
  fmt::format_to(std::back_inserter(out), "Pointer: ({:.0f}, {:.0f}) on {}\n", p.x, p.y,
                 under == all.end() ? std::string("no screen") : under->name);
  fmt::format_to(std::back_inserter(out), "Screen locked: {}\n",
                 platform.screen_locked() ? "yes" : "no");
  for (const std::string& line : platform.desktop_lines()) {
    fmt::format_to(std::back_inserter(out), "{}\n", line);
  }
  return out;
}

}  // namespace shell
