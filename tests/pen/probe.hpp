#pragma once
// Pixel probes shared by the drawing tests.

#include <cstdint>
#include <functional>

#include "pen/colour.hpp"
#include "pen/pixels.hpp"

namespace pen::testing {

// True when the pixel is opaque and within `tolerance` 8-bit steps of `colour` in every channel.
bool shows(const Pixels& pixels, std::uint32_t x, std::uint32_t y, Colour colour,
           int tolerance = 2);

// How many opaque pixels are within `tolerance` steps of `colour`.
int count_showing(const Pixels& pixels, Colour colour, int tolerance = 2);

}  // namespace pen::testing
