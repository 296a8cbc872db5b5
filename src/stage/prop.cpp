#include "stage/prop.hpp"

#include <algorithm>

namespace stage {

namespace {

// Flight progress 0..1.
double flight(const Prop& p) { return p.travel > 0 ? std::clamp(p.age / p.travel, 0.0, 1.0) : 1.0; }

}  // namespace

Point position(const Prop& p) {
  const double e = flight(p);
  // A throw moves evenly under its arc; a glide eases in and out.
  const double q = p.arc > 0 ? e : smoothstep(e);
  return {p.from.x + q * (p.to.x - p.from.x),
          p.from.y + q * (p.to.y - p.from.y) + 4 * p.arc * e * (1 - e)};
}

double size(const Prop& p) {
  double pop = 1;
  if (p.pop > 0) {
    // Grows from nothing, overshooting to about 1.10 on the way.
    const double f = std::clamp(p.age / p.pop, 0.0, 1.0) - 1;
    pop = 1 + 1.7 * f * f + 2.7 * f * f * f;
  }
  double vanish = 1;
  if (p.fade_at) vanish = 1 - smoothstep(std::clamp((p.age - *p.fade_at) / 0.3, 0.0, 1.0));
  return std::max(vanish * pop * p.scale, 0.0);
}

double angle(const Prop& p) { return p.angle + p.spin * p.age; }

}  // namespace stage
