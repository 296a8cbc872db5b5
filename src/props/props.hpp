#pragma once
// The small things drawn beside and under the bears, one prop per image: shadow, snack, sprout,
// bush, heart, sparkle, crumb, firefly glow and the roar's speech bubble.

#include <cstdint>

#include "art/geometry.hpp"
#include "art/pen.hpp"
#include "art/pixels.hpp"
#include "stage/picture.hpp"

namespace props {

// Image size of a prop at `scale` pixels per unit: ⌈scale × box⌉ each way, at least 2 × 2.
art::Extent extent(stage::PropKind kind, float scale);

// A new transparent image of the prop at `scale` pixels per unit, premultiplied RGBA; its box and
// anchor are `stage::box(kind)`. Stops with "prop size" when the image cannot be made.
art::Pixels render(stage::PropKind kind, float scale);

// Draws a berry (`berry`) or a candy of colour number `colour` centred on the origin of `t`.
void snack(const art::Pen& pen, bool berry, std::uint8_t colour, const art::Affine& t);

// Draws a soil mound `half_width` units to each side, 6.5 high, its foot on the origin of `t`.
void soil(const art::Pen& pen, const art::Affine& t, float half_width);

// The speech bubble with its hand-lettered cry, tail tip at the lower right when `side`.
void bubble(const art::Pen& pen, bool side);

}  // namespace props
