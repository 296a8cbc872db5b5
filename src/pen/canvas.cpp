#include "pen/canvas.hpp"

#include <cstddef>
#include <limits>

namespace pen {

std::optional<Canvas> Canvas::create(Extent extent, std::vector<std::uint8_t> storage) {
  // Cairo's own limit is far below this; the check keeps the casts below exact.
  constexpr std::uint32_t kMax = std::numeric_limits<std::int16_t>::max();
  if (extent.width == 0 || extent.height == 0 || extent.width > kMax || extent.height > kMax) {
    return std::nullopt;
  }
  const int width = static_cast<int>(extent.width), height = static_cast<int>(extent.height);
  // The buffer is handed out as tightly packed rows, so Cairo must use the same stride.
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != 4 * width) return std::nullopt;
  Canvas canvas;
  canvas.extent_ = extent;
  canvas.buffer_ = std::move(storage);
  canvas.buffer_.assign(std::size_t{extent.width} * extent.height * 4, 0);
  canvas.surface_.reset(cairo_image_surface_create_for_data(
      canvas.buffer_.data(), CAIRO_FORMAT_ARGB32, width, height, 4 * width));
  if (cairo_surface_status(canvas.surface_.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  canvas.context_.reset(cairo_create(canvas.surface_.get()));
  if (cairo_status(canvas.context_.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return canvas;
}

Pixels Canvas::take_pixels() {
  if (surface_) cairo_surface_flush(surface_.get());
  context_.reset();
  surface_.reset();
  // Both are premultiplied: only the byte order changes.
  swap_red_blue(buffer_.data(), buffer_.data(), buffer_.size());
  Pixels out{extent_.width, extent_.height, std::move(buffer_)};
  buffer_.clear();
  extent_ = {};
  return out;
}

}  // namespace pen
