#pragma once
// Pictures as images: a sprite's `Picture` rendered by the bear or prop renderer and cut down to
// its visible pixels. Shared by the film and the application's glass; platform-free.

#include <cstdint>

#include "pen/pixels.hpp"
#include "stage/picture.hpp"

namespace pictures {

// The bear's design box in units (the extent of every bear picture) and the point of it, as
// fractions from its left and top, that stands on the sprite's position: between the feet.
inline constexpr double kBearBoxWidth = 250;
inline constexpr double kBearBoxHeight = 226;
inline constexpr double kBearAnchorX = 0.5;
inline constexpr double kBearAnchorY = 217.0 / 226.0;

// A picture's box in design units and its anchor as fractions from the box's left and top.
struct Box {
  double width = 0, height = 0;
  double anchor_x = 0, anchor_y = 0;
};
Box box_of(const stage::Picture& picture);

// How big to render: bears by their height in pixels, props by pixels per unit.
struct RenderSize {
  std::uint32_t bear_pixels = 0;
  float prop_scale = 0;
};

// The whole picture, transparent around the drawing.
pen::Pixels render(const stage::Picture& picture, RenderSize size);

// Where the visible part lies, as fractions of the whole picture's width and height.
struct Crop {
  double x = 0, y = 0, width = 1, height = 1;
  friend bool operator==(const Crop&, const Crop&) = default;
};

// A picture cut to the bounding box of its pixels whose alpha is not 0; a picture with none is
// cut to its top-left pixel.
struct Cut {
  pen::Pixels pixels;
  Crop crop;
  std::uint32_t left = 0, top = 0;  // the cut's top-left corner in the whole picture, in pixels
};
Cut cut(const pen::Pixels& whole);

}  // namespace pictures
