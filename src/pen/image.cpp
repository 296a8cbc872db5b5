/*
 * Converts a picture into a buffer in Cairo's byte order and lays a surface directly over that
 * buffer. The surface borrows the bytes, so wrap must run once the buffer has its final place, and
 * again if they move to another one.
 */
#include "pen/image.hpp"

#include <cstring>
#include <utility>

#include "pen/stop.hpp"

namespace pen {

// Leaves the image without a surface: the caller fills the bytes, then calls wrap.
CairoImage::CairoImage(int width, int height, std::pmr::memory_resource* memory)
    : width_(width),
      height_(height),
      bytes_(std::size_t(width) * std::size_t(height) * 4, memory) {}

CairoImage::CairoImage(const Pixels& pixels, std::pmr::memory_resource* memory)
    : CairoImage(static_cast<int>(pixels.width), static_cast<int>(pixels.height), memory) {
  swap_red_blue(pixels.rgba.data(), bytes_.data(), bytes_.size());
  wrap();
}

CairoImage& CairoImage::operator=(CairoImage&& other) {
  if (this == &other) return *this;
  // A vector moved into one with another memory resource copies the bytes instead of taking
  // them, so the moved surface would point at the old buffer: the surface is made anew.
  surface_.reset();
  bytes_ = std::move(other.bytes_);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  // Read before the reset below, so that assigning from an image without a surface makes none
  // here.
  const bool wrapped = other.surface_ != nullptr;
  other.surface_.reset();
  other.bytes_.clear();
  if (wrapped) wrap();
  return *this;
}

CairoImage CairoImage::mirrored() const {
  CairoImage flipped(width_, height_, bytes_.get_allocator().resource());
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    const std::uint8_t* in = &bytes_[4 * w * y];
    std::uint8_t* out = &flipped.bytes_[4 * w * y];
    // Whole pixels move, not bytes: in a row 3 wide, pixel 0 lands at 2 and pixel 1 stays.
    for (std::size_t x = 0; x < w; ++x) std::memcpy(out + 4 * (w - 1 - x), in + 4 * x, 4);
  }
  flipped.wrap();
  return flipped;
}

void CairoImage::wrap() {
  surface_.reset(cairo_image_surface_create_for_data(bytes_.data(), CAIRO_FORMAT_ARGB32, width_,
                                                     height_, 4 * width_));
  // Cairo reports failure through the returned surface's status, not by a null pointer.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) stop("picture size");
}

}  // namespace pen
