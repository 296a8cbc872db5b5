/*
 * Tests 8-bit RGBA pixels against a float colour: one shared predicate decides, applied either to
 * a single pixel or to each pixel of a buffer in turn.
 */
#include "probe.hpp"

#include <cmath>
#include <cstdlib>

namespace pen::testing {

namespace {

bool matches(const std::uint8_t* p, Colour c, int tolerance) {
  const float want[] = {c.r, c.g, c.b};
  if (p[3] != 255) return false;
  for (int i = 0; i < 3; ++i) {
    // The wanted channel is rounded to a byte first: 0.5 gives 128, so a tolerance of 2 accepts
    // 126 to 130.
    if (std::abs(p[i] - static_cast<int>(std::lround(want[i] * 255))) > tolerance) return false;
  }
  return true;
}

}  // namespace

bool shows(const Pixels& pixels, std::uint32_t x, std::uint32_t y, Colour colour, int tolerance) {
  return matches(&pixels.rgba[(std::size_t{y} * pixels.width + x) * 4], colour, tolerance);
}

int count_showing(const Pixels& pixels, Colour colour, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
    n += matches(&pixels.rgba[i], colour, tolerance);
  return n;
}

}  // namespace pen::testing
