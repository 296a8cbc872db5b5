#pragma once
// A renderer's picture handed over to Cairo, so that it can be composited.

#include <cairo.h>

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "pen/cairo.hpp"
#include "pen/pixels.hpp"

namespace pen {

// A renderer's picture copied into Cairo's ARGB32 (both are premultiplied, so only the byte order
// changes) in memory from `memory`, with a surface over it.
class CairoImage {
 public:
  explicit CairoImage(const Pixels& pixels,
                      std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  // Moving keeps the buffer, and with it the surface over it.
  CairoImage(CairoImage&&) noexcept = default;
  // Takes over the pixels of `other` into this image's own memory, which may come from another
  // place than the pixels did, and puts the surface over them wherever they now are.
  CairoImage& operator=(CairoImage&& other);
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

}  // namespace pen
