#pragma once
// Cairo plumbing shared by everything that draws: owning handles for surfaces and contexts, fixed
// images that must exist, and the byte order between Cairo's pixels and the renderers' RGBA.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pen {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A new transparent ARGB32 image of a size the program relies on; stops with `what` when Cairo
// cannot make it.
Surface blank_surface(int width, int height, const char* what);

// A drawing context on `surface`; stops with `what` when it cannot be made.
Context context_for(cairo_surface_t* surface, const char* what);

// Fills the whole target with an opaque 8-bit sRGB colour (each 0..255).
void fill_rgb(cairo_t* cr, int red, int green, int blue);

// Copies `bytes` bytes (a multiple of 4) of premultiplied pixels from `from` to `to`, turning
// bytes R, G, B, A into Cairo's native-endian ARGB32 words, or back: on a little-endian machine
// both directions swap the red and blue bytes. `from` and `to` may be the same buffer.
void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes);

}  // namespace pen
