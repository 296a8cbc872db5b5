#pragma once
// Cairo images for the offline tools: owning handles, and the renderers' RGBA buffers turned into
// Cairo's own premultiplied ARGB32 so they can be composited.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

#include "art/pixels.hpp"
#include "main/png.hpp"

namespace tools {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

enum class Mirror : bool { No, Yes };

// A renderer's picture handed over to Cairo: copied into Cairo's ARGB32 (both are premultiplied,
// so only the byte order changes) in memory from `memory`, with a surface over it.
class CairoImage {
 public:
  explicit CairoImage(const art::Pixels& pixels,
                      std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  // A copy flipped left to right, in memory from the same place.
  CairoImage mirrored() const;

  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  CairoImage(int width, int height, std::pmr::memory_resource* memory);
  void wrap();

  int width_ = 0, height_ = 0;
  std::pmr::vector<std::uint8_t> bytes_;  // native-endian 0xAARRGGBB words, rows tightly packed
  Surface surface_;
};

// A new transparent ARGB32 image of a fixed size; `what` names it when it cannot be made, which
// stops the program.
Surface blank_surface(int width, int height, const char* what);

// A drawing context on `surface`; stops the program with `what` when it cannot be made.
Context context_for(cairo_surface_t* surface, const char* what);

// A view of an ARGB32 image for the PNG writer (flushed first).
png::ImageView view_of(cairo_surface_t* surface);

// Fills the whole target with an opaque 8-bit sRGB colour.
void fill_rgb(cairo_t* cr, int red, int green, int blue);

}  // namespace tools
