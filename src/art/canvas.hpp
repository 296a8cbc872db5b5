#pragma once
// A Cairo image surface and its drawing context over a buffer the canvas owns. Cairo draws in its
// native ARGB32 (premultiplied, native-endian 32-bit words); the drawing leaves once, converted in
// place to RGBA bytes, through `take_pixels()`.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "art/pixels.hpp"

namespace art {

class Canvas {
 public:
  // A transparent canvas, or nothing when Cairo cannot make a surface of that size.
  static std::optional<Canvas> create(Extent extent);

  // Cairo's context; null after `take_pixels`.
  cairo_t* context() const { return context_.get(); }
  Extent extent() const { return extent_; }
  // The finished drawing as premultiplied RGBA; the canvas is empty afterwards.
  Pixels take_pixels();

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
  };
  Canvas() = default;

  Extent extent_;
  // Declared before the surface that draws into it, so it outlives the surface.
  std::vector<std::uint8_t> buffer_;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface_;
  std::unique_ptr<cairo_t, ContextFree> context_;
};

}  // namespace art
