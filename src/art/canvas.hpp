#pragma once
// A Cairo image surface and its drawing context. Cairo draws in its native ARGB32 (premultiplied,
// native-endian 32-bit words); the drawing leaves as `Pixels` once, through `pixels()`.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "art/pixels.hpp"

namespace art {

class Canvas {
 public:
  // A transparent canvas, or nothing when Cairo cannot make a surface of that size.
  static std::optional<Canvas> create(Extent extent);

  cairo_t* context() const { return context_.get(); }
  Extent extent() const { return extent_; }
  // The drawing so far, converted from Cairo's words to RGBA bytes.
  Pixels pixels() const;

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
  };
  Canvas() = default;

  Extent extent_;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface_;
  std::unique_ptr<cairo_t, ContextFree> context_;
};

}  // namespace art
