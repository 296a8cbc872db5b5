#pragma once
// Ledges: the free stretches of other windows' top edges on which the big bear can sit or dance.

#include <cstdint>
#include <span>
#include <vector>

#include "stage/bear.hpp"

namespace stage {

// A rectangle in screen points, origin at the bottom left, y up.
struct Area {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  friend bool operator==(const Area&, const Area&) = default;
};

// A free stretch of the top edge of another application's window.
struct Ledge {
  double left = 0;  // the window's own left edge (to notice that the window moved)
  double top = 0;   // y of the window's top edge
  double lo = 0;    // the free stretch, lo < hi
  double hi = 0;
  std::uint32_t window = 0;  // the window's number in the window list
  friend bool operator==(const Ledge&, const Ledge&) = default;
};

// A window's outline, in points with y up (top > bottom), and its number in the window list.
struct WindowRect {
  double left = 0, right = 0, top = 0, bottom = 0;
  std::uint32_t window = 0;
};

// The usable stretches of top edges of `windows` (front to back: earlier ones cover later ones)
// within `area`, at least `min_width` long with `min_room` free above them, in points.
std::vector<Ledge> ledges(std::span<const WindowRect> windows, const Area& area, double min_width,
                          double min_room);

// A window show shrinks the bear to as little as this share of its normal size to fit a ledge.
inline constexpr double kSmallestLedgeSize = 0.35;
// The stretch of edge a bear of size 1 needs to sit on, and the room it needs above it, in units.
inline constexpr double kLedgeWidthUnits = 140;
inline constexpr double kLedgeRoomUnits = kBearAbove;

// The ledges of `windows` within `area` with room for the smallest bear a window show draws, for
// a stage of `scale` points per unit.
std::vector<Ledge> bear_ledges(std::span<const WindowRect> windows, const Area& area, double scale);

}  // namespace stage
