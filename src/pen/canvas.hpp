#pragma once
// A Cairo image surface and its drawing context over a buffer the canvas owns. Cairo draws in its
// native ARGB32 (premultiplied, native-endian 32-bit words); the drawing leaves once, converted in
// place to RGBA bytes, through `take_pixels()`.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "pen/cairo.hpp"
#include "pen/pixels.hpp"

namespace pen {

class Canvas {
 public:
  // A transparent canvas, or nothing when Cairo cannot make a surface of that size. It draws into
  // `storage` when that has room, so a caller rendering one picture after another can hand back
  // the last picture's bytes instead of having a large buffer made and freed for each.
  static std::optional<Canvas> create(Extent extent, std::vector<std::uint8_t> storage = {});

  // Cairo's context; null after `take_pixels`.
  cairo_t* context() const { return context_.get(); }
  Extent extent() const { return extent_; }
  // The finished drawing as premultiplied RGBA; the canvas is empty afterwards.
  Pixels take_pixels();

 private:
  Canvas() = default;

  Extent extent_;
  // Declared before the surface that draws into it, so it outlives the surface. A moved vector
  // keeps its storage, so the surface stays valid when the canvas moves.
  std::vector<std::uint8_t> buffer_;
  Surface surface_;
  Context context_;
};

}  // namespace pen
