#pragma once
// The bear's head: ears, the head shape with its top outline, the face in the front view and the
// little bear's bow. The face turns with `look` by shifting its features in layers.

#include "art/figure.hpp"
#include "art/palette.hpp"
#include "art/pen.hpp"

namespace art {

enum class View : std::uint8_t { Front, Back };

// The head's frame: turned by `tilt` degrees about its centre, which sits at (105, 82.8).
Affine head_frame(float tilt, const Affine& transform = {});

// Draws the head with the figure's tilt, look, mouth and face; from behind, no face.
void head(const Pen& pen, const Palette& palette, const Figure& figure, View view,
          const Affine& transform = {});

// The face in the head frame `h`: cheeks, muzzle, eyes, nose and mouth.
void face(const Pen& pen, const Palette& palette, const Figure& figure, const Affine& h);

}  // namespace art
