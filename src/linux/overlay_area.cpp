#include "linux/overlay_area.hpp"

#include <algorithm>

namespace linux_desktop {

namespace {

// Room kept around the sprites, and the grid the box snaps to, in points: a bear walks a few
// points a frame, so the box moves about once a second.
constexpr int kRoom = 48;
constexpr int kGrid = 128;
// A box this many times the size the sprites need is given up for a smaller one.
constexpr long kMostWaste = 4;

bool holds(const Box& outer, const Box& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

long area(const Box& b) { return b.empty() ? 0 : long{b.x1 - b.x0} * (b.y1 - b.y0); }

int snap_down(int v) { return v >= 0 ? v / kGrid * kGrid : -((-v + kGrid - 1) / kGrid) * kGrid; }
int snap_up(int v) { return -snap_down(-v); }

}  // namespace

Box overlay_area(const Scene& scene, const Box& current, Follow follow) {
  const Box window = whole(scene);
  const bool fills = scene.fill == shell::WindowFill::Black ||
                     (scene.shade && scene.shade->opacity > 0) ||
                     (scene.veil && scene.veil->opacity > 0);
  if (fills) return window;
  Box need;
  for (const Sprite& sprite : scene.sprites) {
    const Box c = cover(sprite, scene.size.height);
    if (c.empty()) continue;
    need = need.empty() ? c
                        : Box{std::min(need.x0, c.x0), std::min(need.y0, c.y0),
                              std::max(need.x1, c.x1), std::max(need.y1, c.y1)};
  }
  need = {std::max(need.x0, window.x0), std::max(need.y0, window.y0), std::min(need.x1, window.x1),
          std::min(need.y1, window.y1)};
  if (need.empty()) return current.empty() ? Box{0, 0, 1, 1} : current;
  const Box want{std::max(window.x0, snap_down(need.x0 - kRoom)),
                 std::max(window.y0, snap_down(need.y0 - kRoom)),
                 std::min(window.x1, snap_up(need.x1 + kRoom)),
                 std::min(window.y1, snap_up(need.y1 + kRoom))};
  const bool thrifty = area(current) <= kMostWaste * area(want);
  if (holds(current, need) && thrifty) return current;
  const int w = current.x1 - current.x0, h = current.y1 - current.y0;
  if (follow == Follow::Move && thrifty && w >= want.x1 - want.x0 && h >= want.y1 - want.y0 &&
      w <= window.x1 - window.x0 && h <= window.y1 - window.y0) {
    // Centred on the sprites, the box has as much room ahead of them whichever way they go.
    const int x0 = std::clamp((need.x0 + need.x1 - w) / 2, window.x0, window.x1 - w);
    const int y0 = std::clamp((need.y0 + need.y1 - h) / 2, window.y0, window.y1 - h);
    return {x0, y0, x0 + w, y0 + h};
  }
  return want;
}

}  // namespace linux_desktop
