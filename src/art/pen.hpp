#pragma once
// The bear's pen: the pen that bends every shape by the figure's lean and sway, so one set of
// outline tables serves every pose. The bear's drawing code speaks in the pen library's terms,
// named here in the art namespace.

#include "pen/canvas.hpp"
#include "pen/colour.hpp"
#include "pen/curves.hpp"
#include "pen/geometry.hpp"
#include "pen/path.hpp"
#include "pen/pen.hpp"
#include "pen/pixels.hpp"
#include "pen/stop.hpp"

namespace art {

using pen::Affine;
using pen::Canvas;
using pen::Cap;
using pen::circle;
using pen::Colour;
using pen::ellipse;
using pen::Ends;
using pen::Extent;
using pen::Gradient;
using pen::oval;
using pen::Paint;
using pen::Path;
using pen::pixel_at;
using pen::Pixels;
using pen::Point;
using pen::polyline;
using pen::rgb8;
using pen::smooth_closed;
using pen::smooth_open;
using pen::stop;
using pen::to_text;
using pen::Verb;
using pen::with_alpha;

struct Palette;

// The fur paint: `fur_glow` at (90, 80) fading to `fur_main` at radius 105, in picture space, so
// every fur shape of a picture shares one light near the face.
Gradient bear_fur(const Palette& palette);

struct Pen : pen::Pen {
  Affine lean;         // the upper body's pose, blended into shapes by height
  float sway = 0;      // sideways shift of the torso band, picture units
  bool rigid = false;  // lean applies to every point in full, sway is ignored

  // A pen on `canvas` that does not lean or sway; sets the canvas's paint settings.
  Pen(Canvas& canvas, Affine to_pixels) : pen::Pen(canvas, to_pixels) {}

  // The path mapped by `transform`, then bent by lean and sway; stops with "finite path" on a
  // non-finite point and "bent path" when the bent path is not valid.
  Path place(const Path& path, const Affine& transform = {}) const override;
  // Fills the placed path with the palette's fur gradient.
  void fur(const Palette& palette, const Path& path, const Affine& transform = {}) const;
};

}  // namespace art
