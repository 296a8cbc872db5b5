#include "pen/cairo.hpp"

#include <bit>
#include <cstring>

#include "pen/stop.hpp"

namespace pen {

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

void fill_rgb(cairo_t* cr, int red, int green, int blue) {
  cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0);
  cairo_paint(cr);
}

void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
  static_assert(std::endian::native == std::endian::little);
  // Bytes R, G, B, A read as a little-endian word are 0xAABBGGRR and Cairo's word is 0xAARRGGBB.
  // Done on whole words through memcpy the loop vectorises.
  for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
    std::uint32_t word;
    std::memcpy(&word, from + i, 4);
    word = (word & 0xff00ff00u) | ((word >> 16) & 0xffu) | ((word & 0xffu) << 16);
    std::memcpy(to + i, &word, 4);
  }
}

}  // namespace pen
