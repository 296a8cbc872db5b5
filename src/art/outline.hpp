#pragma once
// The dark edge of the body: the two sides from the shoulders down, and the crotch of a standing
// bear. The silhouette itself is filled without a stroke, because it also runs behind the head
// and along the resting arms; only the edges that should show are stroked here.

#include <cstdint>

#include "art/palette.hpp"
#include "art/pen.hpp"

namespace art {

// The arm-slimming weights the body was shaped with, 0 to 1 per side.
struct Slimming {
  float left = 0, right = 0;
};

enum class Posture : std::uint8_t { Standing, Seated };

// Strokes the body's sides (and for a standing bear the crotch) in `fur_shade`, width 2.2.
void outline(const Pen& pen, const Palette& palette, Slimming slimming, Posture posture,
             const Affine& transform = {});

}  // namespace art
