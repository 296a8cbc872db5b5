#pragma once
// Where the X server's pixels sit in the shell's points. The X root window has its origin at the
// top left of the whole desktop with y down, in device pixels; the shell counts points from the
// bottom left of the first screen with y up, and "window-server points" from the top left of the
// first screen with y down. One `Origin` carries what the conversions need.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/platform.hpp"

namespace linux_desktop {

// A rectangle of root-window pixels: x right, y down.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The first screen's place on the root window and the desktop's pixels per point.
struct Origin {
  double left = 0, top = 0;  // the first screen's top-left corner, in root pixels
  double height = 0;         // the first screen's height, in root pixels
  double scale = 1;          // pixels per point, at least 1
  friend bool operator==(const Origin&, const Origin&) = default;
};

// A root-window rectangle in the shell's points.
shell::Rect to_shell(const Origin& origin, const PixelRect& rect);
// A point of the root window (pixels) in the shell's points.
shell::Point to_shell(const Origin& origin, double root_x, double root_y);
// A point of the root window (pixels) in window-server points.
shell::Point to_window_server(const Origin& origin, double root_x, double root_y);
// A point in window-server points on the root window, in pixels.
shell::Point root_from_window_server(const Origin& origin, shell::Point point);
// A rectangle in the shell's points on the root window, in pixels (rounded to whole pixels).
PixelRect root_from_shell(const Origin& origin, const shell::Rect& rect);

// One monitor as the X server lists it.
struct Monitor {
  std::string output;                // the output's (connector's) name, e.g. "HDMI-1"
  std::optional<std::string> model;  // the display's own name from its EDID, when it has one
  PixelRect frame;
  bool primary = false;
  std::uint32_t number = 0;  // the output's id, stable while the server runs
};

// A panel's reservation at the root window's edges (`_NET_WM_STRUT_PARTIAL`): a band `left`
// pixels wide at the left edge between rows `left_start` and `left_end` (inclusive), and so on.
struct Strut {
  long left = 0, right = 0, top = 0, bottom = 0;
  long left_start = 0, left_end = 0, right_start = 0, right_end = 0;
  long top_start = 0, top_end = 0, bottom_start = 0, bottom_end = 0;
};

// A strut from the property's 12 values, or from the older 4-value `_NET_WM_STRUT` (which
// reserves whole edges); nothing for any other count.
std::optional<Strut> strut_from(std::span<const long> values, int root_width, int root_height);

// The part of `monitor` that no strut reserves: each strut that overlaps the monitor cuts it back
// from the side it belongs to.
PixelRect free_area(const PixelRect& monitor, std::span<const Strut> struts, int root_width,
                    int root_height);

// The widest decoration believed on one side of a window, in pixels.
inline constexpr long kWidestDecoration = 65535;
// A window's rectangle grown by the decorations its window manager gives as
// `_NET_FRAME_EXTENTS` (left, right, top, bottom); unchanged for any other count of values, or
// when one is below 0 or above `kWidestDecoration`.
PixelRect with_frame(const PixelRect& window, std::span<const long> extents);

// The intersection of two rectangles; empty (zero size) when they do not meet.
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// The screens in the shell's terms, the primary monitor first and the others in the server's
// order. Visible areas come from the struts when any window has one, else from the desktop's
// single work area (when the window manager publishes one), else they are the whole frames.
std::vector<shell::ScreenInfo> shell_screens(std::vector<Monitor> monitors,
                                             std::span<const Strut> struts,
                                             std::optional<PixelRect> work_area, int root_width,
                                             int root_height, double scale);

// The root window as the one monitor of a server that tells no monitors: primary, named by
// its position among the screens, number 1.
Monitor whole_root(const PixelRect& root);

// The origin the first of `monitors` (after the primary is put first) gives, or an origin at
// the root's corner with the root's height when there is none.
Origin origin_of(std::vector<Monitor> monitors, int root_height, double scale);

// The monitor's name from its EDID block (the display name descriptor), when the block is a
// valid EDID and has one.
std::optional<std::string> edid_name(std::span<const std::uint8_t> edid);

// What the X server says about display power.
struct DpmsReading {
  bool present = false;  // the server has the DPMS extension
  bool capable = false;
  bool enabled = false;
  int level = 0;  // 0 on, 1 standby, 2 suspend, 3 off
};
// Whether the displays are powered down; a server without DPMS counts as awake.
bool asleep(const DpmsReading& dpms);

}  // namespace linux_desktop
