/*
 * Finds a pixel by its row-major index: in a picture 10 wide, (3, 2) starts at byte 92.
 */
#include "pen/pixels.hpp"

#include <cstddef>

namespace pen {

std::array<std::uint8_t, 4> pixel_at(const Pixels& pixels, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * pixels.width + x) * 4;
  return {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2], pixels.rgba[i + 3]};
}

}  // namespace pen
