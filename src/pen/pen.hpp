#pragma once
// The drawing object: it maps a picture's own drawing space onto a canvas and fixes the paint
// settings once: anti-aliased, source-over, nonzero fills, round joins, miter limit 4. Shapes go
// through `place` on their way to Cairo, which a pen that bends its shapes overrides.

#include <cstdint>
#include <variant>

#include "pen/canvas.hpp"
#include "pen/colour.hpp"
#include "pen/geometry.hpp"
#include "pen/path.hpp"

namespace pen {

enum class Cap : std::uint8_t { Butt, Round, Square };

// A two-point conical gradient with one stop at each end, padded beyond them.
struct Gradient {
  Point start_centre;
  float start_radius = 0;
  Point end_centre;
  float end_radius = 0;
  Colour start_colour, end_colour;
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

using Paint = std::variant<Colour, Gradient>;

struct Pen {
  Canvas& canvas;
  Affine to_pixels;  // picture space → canvas pixels, applied to paths and paints alike

  // A pen on `canvas` mapping picture space to pixels by `to_pixels`; sets the canvas's paint
  // settings.
  Pen(Canvas& canvas, Affine to_pixels);
  virtual ~Pen() = default;
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  // The path mapped by `transform`; stops with "finite path" on a non-finite point.
  virtual Path place(const Path& path, const Affine& transform = {}) const;
  // Fills the placed path with a solid colour.
  void fill(const Path& path, Colour colour, const Affine& transform = {}) const;
  // Fills the placed path with a gradient given in picture space.
  void fill(const Path& path, const Gradient& gradient, const Affine& transform = {}) const;
  // Strokes the placed path `width` picture units wide with the paint and cap, round joins.
  void line(const Path& path, const Paint& paint, Cap cap, const Affine& transform,
            float width) const;
  // Strokes the placed path in a solid colour with round caps.
  void stroke(const Path& path, Colour colour, const Affine& transform, float width) const;

 private:
  // Hands the placed path and the paint to Cairo in picture space.
  void set_up(const Path& placed, const Paint& paint) const;
};

}  // namespace pen
