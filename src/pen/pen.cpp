/*
 * Draws in two stages: place maps a path within picture space, then Cairo's matrix takes it to
 * canvas pixels. Solid fills and strokes go through set_up, which sets matrix, path and paint
 * before Cairo draws. Gradient fills take their colours from a kept, already painted surface
 * instead. The canvas's context is shared state, so each draw sets its own matrix, path and
 * source.
 */
#include "pen/pen.hpp"

#include <cmath>

#include "pen/painted.hpp"
#include "pen/stop.hpp"

namespace pen {

Pen::Pen(Canvas& canvas_, Affine to_pixels_) : canvas(canvas_), to_pixels(to_pixels_) {
  cairo_t* cr = canvas.context();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, 4);
}

Path Pen::place(const Path& path, const Affine& transform) const {
  Path out = path;
  for (Point& p : out.points) {
    p = transform.apply(p);
    // Checked after mapping, so it catches both bad input points and values the transform made
    // infinite.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) stop("finite path");
  }
  return out;
}

namespace {

void add_path(cairo_t* cr, const Path& path) {
  // Drops whatever path the context still holds, which would otherwise be drawn along with this
  // one.
  cairo_new_path(cr);
  std::size_t i = 0;
  Point current;
  for (Verb verb : path.verbs) {
    const Point* p = path.points.data() + i;
    switch (verb) {
      case Verb::Move:
        cairo_move_to(cr, p[0].x, p[0].y);
        current = p[0];
        break;
      case Verb::Line:
        cairo_line_to(cr, p[0].x, p[0].y);
        current = p[0];
        break;
      case Verb::Quad: {
        // Cairo has no quadratic verb; the same curve as a cubic (degree elevation).
        const Point c1 = current + (p[0] - current) * (2.0f / 3.0f);
        const Point c2 = p[1] + (p[0] - p[1]) * (2.0f / 3.0f);
        // With start 0, control 3 and end 6 along one axis, the cubic's controls are 2 and 4.
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[1].x, p[1].y);
        current = p[1];
        break;
      }
      case Verb::Cubic:
        cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        current = p[2];
        break;
      case Verb::Close:
        cairo_close_path(cr);
        break;
    }
    // Moves past this verb's points; Close carries none.
    i += static_cast<std::size_t>(points_of(verb));
  }
}

void set_colour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Indexed by Cap, so the order must match the enum.
constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                      CAIRO_LINE_CAP_SQUARE};

}  // namespace

void Pen::set_up(const Path& placed, const Paint& paint) const {
  cairo_t* cr = canvas.context();
  // Paths and paints are given in picture space; the matrix is in place before either is set.
  cairo_set_matrix(cr, &to_pixels.matrix());
  add_path(cr, placed);
  if (const Colour* c = std::get_if<Colour>(&paint)) {
    set_colour(cr, *c);
  } else {
    set_gradient(cr, std::get<Gradient>(paint));
  }
}

void Pen::fill(const Path& path, Colour colour, const Affine& transform) const {
  set_up(place(path, transform), colour);
  cairo_fill(canvas.context());
}

void Pen::fill(const Path& path, const Gradient& gradient, const Affine& transform) const {
  // Used at once, because the next call may drop this surface. The key holds the pen's matrix and
  // the canvas size but not `transform`, which moves the shape and leaves the gradient where it
  // is.
  cairo_surface_t* painted = painted_gradient(gradient, to_pixels, canvas.extent());
  cairo_t* cr = canvas.context();
  cairo_set_matrix(cr, &to_pixels.matrix());
  add_path(cr, place(path, transform));
  // The path is fixed in pixels once added; the painted copy lies on the canvas pixel for pixel.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, painted, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source. Pixels line up
  // exactly, so no blending between neighbours is needed.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_fill(cr);
}

void Pen::line(const Path& path, const Paint& paint, Cap cap, const Affine& transform,
               float width) const {
  set_up(place(path, transform), paint);
  cairo_t* cr = canvas.context();
  // The matrix from set_up still applies when stroking: at a scale of 2, a width of 3 covers 6
  // pixels.
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, kCaps[static_cast<int>(cap)]);
  cairo_stroke(cr);
}

void Pen::stroke(const Path& path, Colour colour, const Affine& transform, float width) const {
  line(path, colour, Cap::Round, transform, width);
}

}  // namespace pen
