/*
 * Plain arithmetic between the X server's pixel rectangles and the shell's points, with no X calls
 * and no state kept between calls. origin_of turns the first monitor into the Origin that every
 * conversion takes, and shell_screens uses it after cutting each frame back by the struts or the
 * work area. An Origin holds for one monitor layout: when the first screen moves or changes size,
 * points made with the old one no longer match. The readers of raw properties and EDID bytes give
 * nothing, or their input unchanged, when the data has an unexpected shape.
 */
#include "linux/linux_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace linux_desktop {

// Turning y upwards makes the rectangle's bottom edge its y, so its height is subtracted too. With
// top 0, height 1080 and scale 2, a rectangle at y 100 and 200 high lands at y 390, 100 high.
shell::Rect to_shell(const Origin& origin, const PixelRect& rect) {
  const double s = origin.scale;
  return {(rect.x - origin.left) / s, (origin.top + origin.height - rect.y - rect.height) / s,
          rect.width / s, rect.height / s};
}

shell::Point to_shell(const Origin& origin, double root_x, double root_y) {
  return {(root_x - origin.left) / origin.scale,
          (origin.top + origin.height - root_y) / origin.scale};
}

shell::Point to_window_server(const Origin& origin, double root_x, double root_y) {
  return {(root_x - origin.left) / origin.scale, (root_y - origin.top) / origin.scale};
}

shell::Point root_from_window_server(const Origin& origin, shell::Point point) {
  return {origin.left + point.x * origin.scale, origin.top + point.y * origin.scale};
}

PixelRect root_from_shell(const Origin& origin, const shell::Rect& rect) {
  const double s = origin.scale;
  const double left = origin.left + rect.x * s;
  const double top = origin.top + origin.height - (rect.y + rect.height) * s;
  // The edges are rounded and the size is their difference, so neighbours stay flush. At scale 1.5
  // from left 0, x 1 with width 1 covers pixels 2 to 3 and the next rectangle starts at 3;
  // rounding the width by itself would give 2 and overlap it.
  const auto x = static_cast<int>(std::lround(left));
  const auto y = static_cast<int>(std::lround(top));
  return {x, y, static_cast<int>(std::lround(left + rect.width * s)) - x,
          static_cast<int>(std::lround(top + rect.height * s)) - y};
}

std::optional<Strut> strut_from(std::span<const long> v, int root_width, int root_height) {
  if (v.size() == 12) {
    return Strut{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
  }
  if (v.size() == 4) {
    // Band ends are inclusive, so a root 1080 high gives rows 0 to 1079.
    const long w = root_width - 1, h = root_height - 1;
    return Strut{v[0], v[1], v[2], v[3], 0, h, 0, h, 0, w, 0, w};
  }
  return std::nullopt;
}

namespace {

// Whether the closed range [a0, a1] meets the half-open range [b0, b1).
bool meets(long a0, long a1, long b0, long b1) { return a0 < b1 && a1 >= b0; }

}  // namespace

// Struts count from the root's edges, not the monitor's. On a root 3840 wide with two monitors of
// 1920, a right strut of 40 ends the right one at 3800; the left one ends at 1920, short of the
// band, and keeps its width.
PixelRect free_area(const PixelRect& m, std::span<const Strut> struts, int root_width,
                    int root_height) {
  long left = m.x, right = static_cast<long>(m.x) + m.width;
  long top = m.y, bottom = static_cast<long>(m.y) + m.height;
  for (const Strut& s : struts) {
    // Each band is tested against the monitor's rows or columns it spans and the pixels it
    // reserves from its root edge inwards.
    if (s.left > 0 && meets(s.left_start, s.left_end, m.y, m.y + m.height) && s.left > m.x) {
      left = std::max(left, s.left);
    }
    if (s.right > 0 && meets(s.right_start, s.right_end, m.y, m.y + m.height) &&
        root_width - s.right < m.x + m.width) {
      right = std::min(right, root_width - s.right);
    }
    if (s.top > 0 && meets(s.top_start, s.top_end, m.x, m.x + m.width) && s.top > m.y) {
      top = std::max(top, s.top);
    }
    if (s.bottom > 0 && meets(s.bottom_start, s.bottom_end, m.x, m.x + m.width) &&
        root_height - s.bottom < m.y + m.height) {
      bottom = std::min(bottom, root_height - s.bottom);
    }
  }
  // A strut can reach past the monitor's far side: a left strut of 2000 on columns 0 to 1920
  // leaves left at 2000. The area then becomes empty instead of getting a negative width.
  if (right < left) right = left;
  if (bottom < top) bottom = top;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

PixelRect with_frame(const PixelRect& window, std::span<const long> extents) {
  // Any client may set the property: decorations wider than any screen are not believed (and
  // would overflow the sums below).
  const auto believable = [](long e) { return e >= 0 && e <= kWidestDecoration; };
  if (extents.size() != 4 || !std::all_of(extents.begin(), extents.end(), believable)) {
    return window;
  }
  // The range check above keeps these casts from long lossless.
  const auto left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
  const auto top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
  return {window.x - left, window.y - top, window.width + left + right,
          window.height + top + bottom};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch count as apart: 0 to 100 and 100 to 200 give left and right both
  // 100.
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

namespace {

// The primary monitor first; the rest keep the server's order.
std::vector<Monitor> primary_first(std::vector<Monitor> monitors) {
  std::stable_partition(monitors.begin(), monitors.end(),
                        [](const Monitor& m) { return m.primary; });
  return monitors;
}

// The index is the position after the primary was put first, so a nameless primary is "Monitor 1".
// The monitor from whole_root, with neither model nor output, ends up here.
std::string name_of(const Monitor& monitor, std::size_t index) {
  if (monitor.model && !monitor.model->empty()) return *monitor.model;
  if (!monitor.output.empty()) return monitor.output;
  return "Monitor " + std::to_string(index + 1);
}

}  // namespace

Monitor whole_root(const PixelRect& root) {
  return {.output = {}, .model = std::nullopt, .frame = root, .primary = true, .number = 1};
}

Origin origin_of(std::vector<Monitor> monitors, int root_height, double scale) {
  // The conversions divide by the scale, so a scale of 0 or a fraction is raised to 1.
  const double s = std::max(scale, 1.0);
  monitors = primary_first(std::move(monitors));
  if (monitors.empty()) return {0, 0, static_cast<double>(root_height), s};
  const PixelRect& f = monitors.front().frame;
  return {static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.height), s};
}

std::vector<shell::ScreenInfo> shell_screens(std::vector<Monitor> monitors,
                                             std::span<const Strut> struts,
                                             std::optional<PixelRect> work_area, int root_width,
                                             int root_height, double scale) {
  // origin_of takes its list by value and gets a copy here; the list may be moved from only on the
  // next line.
  const Origin origin = origin_of(monitors, root_height, scale);
  monitors = primary_first(std::move(monitors));
  std::vector<shell::ScreenInfo> screens;
  screens.reserve(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Monitor& m = monitors[i];
    PixelRect visible = m.frame;
    if (!struts.empty()) {
      visible = free_area(m.frame, struts, root_width, root_height);
    } else if (work_area) {
      // The work area is one rectangle for the whole desktop, so each monitor keeps just its share
      // of it, and one lying outside it gets a visible area of zero size.
      visible = intersect(m.frame, *work_area);
    }
    screens.push_back({.name = name_of(m, i),
                       .frame = to_shell(origin, m.frame),
                       .visible = to_shell(origin, visible),
                       .scale = origin.scale,
                       .number = m.number});
  }
  return screens;
}

std::optional<std::string> edid_name(std::span<const std::uint8_t> edid) {
  constexpr std::uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // The length is tested first, since the header comparison and the descriptor reads below rely on
  // 128 bytes being there.
  if (edid.size() < 128 || !std::equal(std::begin(kHeader), std::end(kHeader), edid.begin())) {
    return std::nullopt;
  }
  // The last descriptor covers bytes 108 to 125, still inside the checked length.
  for (const std::size_t at : {54u, 72u, 90u, 108u}) {
    const auto d = edid.subspan(at, 18);
    // A display descriptor starts with two zero bytes, a zero, then its tag; 0xFC is the name.
    if (d[0] != 0 || d[1] != 0 || d[2] != 0 || d[3] != 0xFC) continue;
    std::string name;
    // The text takes bytes 5 to 17, at most 13 characters, and ends early at a line feed. Bytes
    // outside printable ASCII are dropped.
    for (std::size_t i = 5; i < 18 && d[i] != 0x0A; ++i) {
      if (d[i] >= 0x20 && d[i] < 0x7F) name.push_back(static_cast<char>(d[i]));
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // A descriptor left empty after trimming is passed over, and the next one may still give a
    // name.
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

bool asleep(const DpmsReading& dpms) {
  // The level counts only while DPMS is present, capable and enabled; then standby, suspend and
  // off all count as asleep.
  return dpms.present && dpms.capable && dpms.enabled && dpms.level != 0;
}

}  // namespace linux_desktop
