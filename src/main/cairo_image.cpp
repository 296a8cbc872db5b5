#include "main/cairo_image.hpp"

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

Surface to_surface(const art::Pixels& pixels, Mirror mirror) {
  Surface surface = blank_surface(static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                                  "picture size");
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  const std::size_t w = pixels.width;
  for (std::size_t y = 0; y < pixels.height; ++y) {
    const std::uint8_t* in = pixels.rgba.data() + y * w * 4;
    auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = in + 4 * (mirror == Mirror::Yes ? w - 1 - x : x);
      // Both are premultiplied; Cairo keeps a pixel as one native-endian 0xAARRGGBB word.
      out[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
               (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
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
