#pragma once
// The pixel buffer every renderer returns: 8-bit RGBA with premultiplied alpha, rows top to
// bottom, tightly packed (stride 4 × width), transparent when created. The caller owns it.

#include <array>
#include <cstdint>
#include <vector>

namespace pen {

struct Pixels {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

// Width and height of a buffer, in pixels.
struct Extent {
  std::uint32_t width = 0, height = 0;
  friend constexpr bool operator==(Extent, Extent) = default;
};

// The premultiplied red, green, blue and alpha bytes at column x, row y (both in range).
std::array<std::uint8_t, 4> pixel_at(const Pixels& pixels, std::uint32_t x, std::uint32_t y);

}  // namespace pen
