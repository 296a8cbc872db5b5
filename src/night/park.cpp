#include "night/park.hpp"

namespace night {

std::optional<Point> parking_spot(const Frame& screen, std::span<const Frame> others, double draw) {
  const double x = screen.x + screen.width;
  const double y = screen.y + screen.height * (0.1 + 0.3 * draw);
  for (const Frame& o : others) {
    const bool near_x = x + kNeighbourReach >= o.x && x < o.x + o.width;
    const bool near_y = y > o.y - kNeighbourReach && y < o.y + o.height + kNeighbourReach;
    if (near_x && near_y) return std::nullopt;
  }
  // One point inside, so the pointer stays on this screen.
  return Point{x - 1, y};
}

}  // namespace night
