/*
 * Wraps a Cairo image surface for drawing and copies the result out as RGBA bytes. A canvas is
 * handed out only once both its surface and its context report success.
 */
#include "art/canvas.hpp"

#include <cstddef>
#include <cstring>
#include <limits>

namespace art {

std::optional<Canvas> Canvas::create(Extent extent) {
  // Cairo takes signed sizes, so a larger extent would turn negative in the casts below.
  constexpr std::uint32_t kMax = std::numeric_limits<int>::max();
  if (extent.width == 0 || extent.height == 0 || extent.width > kMax || extent.height > kMax) {
    return std::nullopt;
  }
  Canvas canvas;
  canvas.extent_ = extent;
  canvas.surface_.reset(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(extent.width), static_cast<int>(extent.height)));
  if (cairo_surface_status(canvas.surface_.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  canvas.context_.reset(cairo_create(canvas.surface_.get()));
  if (cairo_status(canvas.context_.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return canvas;
}

Pixels Canvas::pixels() const {
  // Cairo may hold back drawing; flushing completes it before the memory is read directly.
  cairo_surface_flush(surface_.get());
  Pixels out = blank_pixels(extent_);
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_.get()));
  std::uint8_t* dst = out.rgba.data();
  for (std::uint32_t y = 0; y < extent_.height; ++y) {
    // Rows start a stride apart, which can be more than four bytes per pixel.
    const unsigned char* row = data + y * stride;
    for (std::uint32_t x = 0; x < extent_.width; ++x, dst += 4) {
      std::uint32_t word;
      std::memcpy(&word, row + std::size_t{x} * 4, 4);
      // Shifting the whole word works on either byte order: 0x80402010 becomes 40 20 10 80, alpha
      // last.
      dst[0] = static_cast<std::uint8_t>(word >> 16);
      dst[1] = static_cast<std::uint8_t>(word >> 8);
      dst[2] = static_cast<std::uint8_t>(word);
      dst[3] = static_cast<std::uint8_t>(word >> 24);
    }
  }
  return out;
}

}  // namespace art
