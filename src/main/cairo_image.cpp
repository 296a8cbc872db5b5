/*
 * Borrows the surface's pixels without copying them, so the surface must outlive the view; the
 * flush first brings pending drawing into that memory.
 */
#include "main/cairo_image.hpp"

namespace tools {

png::ImageView view_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return {.width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface)),
          .height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface)),
          .stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)),
          .data = cairo_image_surface_get_data(surface),
          .layout = png::Layout::CairoArgb32};
}

}  // namespace tools
