#pragma once
// Colours as four floats 0 to 1, straight (not premultiplied) alpha.

#include <cstdint>

namespace pen {

struct Colour {
  float r = 0, g = 0, b = 0, a = 1;
  friend constexpr bool operator==(Colour, Colour) = default;
};

// An 8-bit sRGB triple (each 0..255) with the given alpha.
constexpr Colour rgb8(int r, int g, int b, float a = 1) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, a};
}

// A colour written 0xRRGGBB, opaque.
constexpr Colour hex(std::uint32_t rgb) {
  return rgb8(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
              static_cast<int>(rgb & 0xff));
}

// The same colour with alpha `a`.
constexpr Colour with_alpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace pen
