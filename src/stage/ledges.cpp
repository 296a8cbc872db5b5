#include "stage/ledge.hpp"

#include <algorithm>

namespace stage {
namespace {

// Edges this close to the bottom of the screen are useless: the bear would hop onto the Dock.
constexpr double kBottomMargin = 40;

struct Stretch {
  double lo, hi;
};

bool centre_inside(const WindowRect& w, const Area& area) {
  const double cx = (w.left + w.right) / 2;
  const double cy = (w.top + w.bottom) / 2;
  return cx >= area.min_x && cx <= area.max_x && cy >= area.min_y && cy <= area.max_y;
}

// Removes (cover.left, cover.right) from every stretch, keeping only non-empty parts.
void cut_out(std::vector<Stretch>& stretches, const WindowRect& cover) {
  std::vector<Stretch> kept;
  kept.reserve(stretches.size() + 1);
  for (const Stretch& s : stretches) {
    const Stretch before{s.lo, std::min(s.hi, cover.left)};
    const Stretch after{std::max(s.lo, cover.right), s.hi};
    if (before.lo < before.hi) kept.push_back(before);
    if (after.lo < after.hi) kept.push_back(after);
  }
  stretches = std::move(kept);
}

}  // namespace

std::vector<Ledge> ledges(std::span<const WindowRect> windows, const Area& area, double min_width,
                          double min_room) {
  // Windows mostly off this screen belong to another one: they neither give nor hide edges here.
  std::vector<WindowRect> candidates;
  for (const WindowRect& w : windows) {
    if (centre_inside(w, area)) candidates.push_back(w);
  }

  std::vector<Ledge> out;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const WindowRect& w = candidates[i];
    if (w.top + min_room > area.max_y || w.top < area.min_y + kBottomMargin) continue;

    std::vector<Stretch> stretches{{std::max(w.left, area.min_x), std::min(w.right, area.max_x)}};
    for (std::size_t j = 0; j < i; ++j) {
      const WindowRect& front = candidates[j];
      // A front window whose bottom merely touches the edge still leaves the bear no footing.
      if (front.bottom <= w.top && w.top <= front.top) cut_out(stretches, front);
    }
    for (const Stretch& s : stretches) {
      if (s.hi - s.lo >= min_width) out.push_back({w.left, w.top, s.lo, s.hi, w.window});
    }
  }
  return out;
}

std::vector<Ledge> bear_ledges(std::span<const WindowRect> windows, const Area& area,
                               double scale) {
  const double room = scale * kSmallestLedgeSize;
  return ledges(windows, area, kLedgeWidthUnits * room, kLedgeRoomUnits * room);
}

}  // namespace stage
