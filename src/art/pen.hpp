#pragma once
// The one drawing object: it maps picture space onto a canvas, bends every shape by the figure's
// lean and sway (so one set of outline tables serves every pose), and fixes the paint settings
// once: anti-aliased, source-over, nonzero fills, round joins, miter limit 4.

#include <cstdint>
#include <variant>

#include "art/canvas.hpp"
#include "art/colour.hpp"
#include "art/geometry.hpp"
#include "art/palette.hpp"
#include "art/path.hpp"

namespace art {

enum class Cap : std::uint8_t { Butt, Round, Square };

// A two-point conical gradient with one stop at each end, padded beyond them.
struct Gradient {
  Point start_centre;
  float start_radius = 0;
  Point end_centre;
  float end_radius = 0;
  Colour start_colour, end_colour;
};

using Paint = std::variant<Colour, Gradient>;

// The fur paint: `fur_glow` at (90, 80) fading to `fur_main` at radius 105, in picture space, so
// every fur shape of a picture shares one light near the face.
Gradient bear_fur(const Palette& palette);

struct Pen {
  Canvas& canvas;
  Affine to_pixels;    // picture space → canvas pixels, applied to paths and paints alike
  Affine lean;         // the upper body's pose, blended into shapes by height
  float sway = 0;      // sideways shift of the torso band, picture units
  bool rigid = false;  // lean applies to every point in full, sway is ignored

  // A pen on `canvas` that does not lean or sway; sets the canvas's paint settings.
  Pen(Canvas& canvas, Affine to_pixels);

  // The path mapped by `transform`, then bent by lean and sway; stops with "finite path" on a
  // non-finite point and "bent path" when the bent path is not valid.
  Path place(const Path& path, const Affine& transform = {}) const;
  // Fills the placed path with a solid colour.
  void fill(const Path& path, Colour colour, const Affine& transform = {}) const;
  // Fills the placed path with the palette's fur gradient.
  void fur(const Palette& palette, const Path& path, const Affine& transform = {}) const;
  // Strokes the placed path `width` picture units wide with the paint and cap, round joins.
  void line(const Path& path, const Paint& paint, Cap cap, const Affine& transform,
            float width) const;
  // Strokes the placed path in a solid colour with round caps.
  void stroke(const Path& path, Colour colour, const Affine& transform, float width) const;

 private:
  // Hands the placed path and the paint to Cairo in picture space.
  void set_up(const Path& placed, const Paint& paint) const;
};

}  // namespace art
