#include "art/pen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/palette.hpp"

namespace art {

Gradient bear_fur(const Palette& palette) {
  return {.start_centre = {90, 80},
          .start_radius = 0,
          .end_centre = {90, 80},
          .end_radius = 105,
          .start_colour = palette.fur_glow,
          .end_colour = palette.fur_main};
}

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Verbs and points agree, every point is finite and the path starts with a move.
bool valid(const Path& path) {
  std::size_t need = 0;
  for (pen::Verb v : path.verbs) need += static_cast<std::size_t>(pen::points_of(v));
  if (need != path.points.size()) return false;
  if (!path.verbs.empty() && path.verbs.front() != pen::Verb::Move) return false;
  return std::all_of(path.points.begin(), path.points.end(), finite);
}

}  // namespace

Path Pen::place(const Path& path, const Affine& transform) const {
  Path out = pen::Pen::place(path, transform);
  if (sway == 0 && lean.is_identity()) return out;
  for (Point& p : out.points) {
    const Point m = lean.apply(p);
    if (rigid) {
      p = m;
      continue;
    }
    // Above the chest the body follows the lean in full; the feet stay planted.
    const float a = clamp01((p.y - 95) / 108);
    const float b = clamp01((188 - p.y) / 60);
    const float w = b * b * (3 - 2 * b);
    p = {p.x + (m.x - p.x) * w + sway * std::sin(std::numbers::pi_v<float> * a),
         p.y + (m.y - p.y) * w};
  }
  if (!valid(out)) stop("bent path");
  return out;
}

void Pen::fur(const Palette& palette, const Path& path, const Affine& transform) const {
  fill(path, bear_fur(palette), transform);
}

}  // namespace art
