#pragma once
// Pictures as images: a sprite's `Picture` rendered by the bear or prop renderer and cut down to
// its visible pixels. Shared by the film and the application's glass; platform-free.

#include <cstdint>
#include <vector>

#include "pen/pixels.hpp"
#include "stage/picture.hpp"

namespace pictures {

// A picture's box in design units and its anchor as fractions from the box's left and top: the
// stage's `kBearBox` for every bear, its kind's box for a prop.
using Box = stage::Box;
constexpr Box box_of(const stage::Picture& picture) { return stage::box(picture); }

// How big to render: bears by their height in pixels, props by pixels per unit.
struct RenderSize {
  std::uint32_t bear_pixels = 0;
  float prop_scale = 0;
};

// The whole picture, transparent around the drawing; drawn into `storage` when that has room (see
// pen::Canvas::create).
pen::Pixels render(const stage::Picture& picture, RenderSize size,
                   std::vector<std::uint8_t> storage = {});
// The size in pixels of what `render` gives for `picture` at `size`, without drawing it.
pen::Extent extent(const stage::Picture& picture, RenderSize size);

// Where the visible part lies, as fractions of the whole picture's width and height.
struct Crop {
  double x = 0, y = 0, width = 1, height = 1;
  friend bool operator==(const Crop&, const Crop&) = default;
};

// The crop of a `width` × `height` cut at (`left`, `top`) in a whole picture of `whole_width` ×
// `whole_height` pixels.
Crop crop_of(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
             std::uint32_t whole_width, std::uint32_t whole_height);

// A picture cut to the bounding box of its pixels whose alpha is not 0; a picture with none is
// cut to its top-left pixel.
struct Cut {
  pen::Pixels pixels;
  Crop crop;
  std::uint32_t left = 0, top = 0;  // the cut's top-left corner in the whole picture, in pixels
  std::uint32_t whole_width = 0, whole_height = 0;  // the whole picture's size
};
// The cut's pixels go into `storage`, reusing its room.
Cut cut(const pen::Pixels& whole, std::vector<std::uint8_t> storage = {});

}  // namespace pictures
