#include "main/cairo_image.hpp"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools {

namespace {

[[noreturn]] void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

Surface blank_surface(int width, int height, const char* what) {
  Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) stop(what);
  return surface;
}

Context context_for(cairo_surface_t* surface, const char* what) {
  Context cr{cairo_create(surface)};
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) stop(what);
  return cr;
}

CairoImage::CairoImage(int width, int height, std::pmr::memory_resource* memory)
    : width_(width),
      height_(height),
      bytes_(std::size_t(width) * std::size_t(height) * 4, memory) {}

CairoImage::CairoImage(const art::Pixels& pixels, std::pmr::memory_resource* memory)
    : CairoImage(static_cast<int>(pixels.width), static_cast<int>(pixels.height), memory) {
  static_assert(std::endian::native == std::endian::little);
  // Bytes R, G, B, A read as a little-endian word are 0xAABBGGRR: swapping red and blue gives
  // Cairo's word. Written this way the loop vectorises.
  for (std::size_t i = 0; i + 4 <= bytes_.size(); i += 4) {
    std::uint32_t p;
    std::memcpy(&p, &pixels.rgba[i], 4);
    p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    std::memcpy(&bytes_[i], &p, 4);
  }
  wrap();
}

CairoImage CairoImage::mirrored() const {
  CairoImage flipped(width_, height_, bytes_.get_allocator().resource());
  const auto w = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    const std::uint8_t* in = &bytes_[4 * w * y];
    std::uint8_t* out = &flipped.bytes_[4 * w * y];
    for (std::size_t x = 0; x < w; ++x) std::memcpy(out + 4 * (w - 1 - x), in + 4 * x, 4);
  }
  flipped.wrap();
  return flipped;
}

void CairoImage::wrap() {
  surface_.reset(cairo_image_surface_create_for_data(bytes_.data(), CAIRO_FORMAT_ARGB32, width_,
                                                     height_, 4 * width_));
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) stop("picture size");
}

png::ImageView view_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return {.width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface)),
          .height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface)),
          .stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)),
          .data = cairo_image_surface_get_data(surface),
          .layout = png::Layout::CairoArgb32};
}

void fill_rgb(cairo_t* cr, int red, int green, int blue) {
  cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0);
  cairo_paint(cr);
}

}  // namespace tools
