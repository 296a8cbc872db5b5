#pragma once
// The bear renderer: one bear picture at one size into a new transparent pixel buffer.

#include <cstdint>
#include <vector>

#include "pen/pixels.hpp"
#include "stage/picture.hpp"

namespace art {

// Buffer size for a bear `size` pixels tall: height max(size, 16), width
// max(1, round(250 × height ÷ 226)).
pen::Extent bear_extent(std::uint32_t size);

// The bear of `picture` drawn `size` pixels tall (raised to 16) on a transparent buffer of
// `bear_extent(size)`, showing picture x −20..230 and y −14..212: the centre line is at the
// buffer's middle and the feet 217 ÷ 226 of the way down. Stops with "bear size" when the buffer
// cannot be made. Draws into `storage` when that has room (see pen::Canvas::create).
pen::Pixels render(const stage::BearPicture& picture, std::uint32_t size,
                   std::vector<std::uint8_t> storage = {});

}  // namespace art
