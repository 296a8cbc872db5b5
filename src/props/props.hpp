#pragma once
// The small things drawn beside and under the bears, one prop per image: shadow, snack, sprout,
// bush, heart, sparkle, crumb, firefly glow and the roar's speech bubble.

#include <cstdint>
#include <vector>

#include "pen/geometry.hpp"
#include "pen/pen.hpp"
#include "pen/pixels.hpp"
#include "stage/picture.hpp"

namespace props {

// Image size of a prop at `scale` pixels per unit: ⌈scale × box⌉ each way, at least 2 × 2.
pen::Extent extent(stage::PropKind kind, float scale);

// A new transparent image of the prop at `scale` pixels per unit, premultiplied RGBA; its box and
// anchor are `stage::box(kind)`. Stops with "prop size" when the image cannot be made. Draws into
// `storage` when that has room (see pen::Canvas::create).
pen::Pixels render(stage::PropKind kind, float scale, std::vector<std::uint8_t> storage = {});

// Draws the snack, a berry or a candy of its colour, centred on the origin of `t`.
void snack(const pen::Pen& pen, stage::Snack snack, const pen::Affine& t);

// Draws a soil mound `half_width` units to each side, 6.5 high, its foot on the origin of `t`.
void soil(const pen::Pen& pen, const pen::Affine& t, float half_width);

// The speech bubble with its hand-lettered cry, tail tip at the lower right when `side`.
void bubble(const pen::Pen& pen, bool side);

}  // namespace props
