/*
 * Builds one bear's palette from two base colours, main and pale, picked by `little`. The other
 * fur colours are scalings or blends of those two, while the face colours are the same for both
 * bears. Each fur colour passes a range check that ends the program rather than return a bad
 * value.
 */
#include "art/palette.hpp"

#include <algorithm>
#include <cmath>

#include "art/pen.hpp"

namespace art {

namespace {

// Alpha is not scaled; the cap stops a factor above 1 from pushing a channel out of range.
Colour times(Colour c, float f, float cap = 1e9f) {
  return {std::min(c.r * f, cap), std::min(c.g * f, cap), std::min(c.b * f, cap), c.a};
}

Colour toward(Colour from, Colour to, float t) {
  return {from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
          from.a};
}

bool valid(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

Colour checked(Colour c) {
  if (!valid(c.r) || !valid(c.g) || !valid(c.b) || !valid(c.a)) stop("colour");
  return c;
}

}  // namespace

Palette palette_for(bool little) {
  const Colour main = little ? rgb8(224, 172, 120) : rgb8(156, 107, 74);
  const Colour pale = little ? rgb8(251, 230, 206) : rgb8(233, 201, 166);
  return {
      .fur_main = checked(main),
      .fur_glow = checked(times(main, 1.1f, 1.0f)),
      .fur_shade = checked(times(main, 0.78f)),
      .fur_soft = checked(toward(main, pale, 0.45f)),
      .inner_ear = checked({pale.r * 0.96f, pale.g * 0.80f, pale.b * 0.78f, 1}),
      .fur_dark = checked(times(main, 0.6f)),
      .fur_pale = checked(pale),
      .ink = rgb8(61, 20, 40),
      .blush = rgb8(240, 138, 156),
      .mouth_red = rgb8(224, 54, 95),
      .white = rgb8(255, 255, 255),
      .little = little,
  };
}

}  // namespace art
