#include "pen/painted.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "pen/cairo.hpp"
#include "pen/pen.hpp"
#include "pen/stop.hpp"

namespace pen {

namespace {

// Enough for both bears' colours at the three sizes a screen 2160 pixels high draws them at (a
// 1080p screen needs about 2.2 MiB); beyond it, each picture paints its gradient again.
constexpr std::size_t kBudget = std::size_t{12} << 20;

struct Painted {
  Gradient gradient;
  cairo_matrix_t to_pixels;
  Extent extent;
  Surface surface;

  std::size_t bytes() const { return std::size_t{4} * extent.width * extent.height; }
};

bool same(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 &&
         a.y0 == b.y0;
}

}  // namespace

void set_gradient(cairo_t* cr, const Gradient& g) {
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(g.start_centre.x, g.start_centre.y, g.start_radius,
                                  g.end_centre.x, g.end_centre.y, g.end_radius);
  const Colour a = g.start_colour, b = g.end_colour;
  cairo_pattern_add_color_stop_rgba(pattern, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(pattern, 1, b.r, b.g, b.b, b.a);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // The bears' fur is the only gradient drawn, so a rejected one is named after it.
  if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) stop("fur gradient");
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

cairo_surface_t* painted_gradient(const Gradient& gradient, const Affine& to_pixels,
                                  Extent extent) {
  thread_local std::vector<Painted> kept;  // the most recently used last
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->gradient == gradient && same(it->to_pixels, to_pixels.matrix()) &&
        it->extent == extent) {
      std::rotate(it, it + 1, kept.end());
      return kept.back().surface.get();
    }
  }
  Surface surface = blank_surface(static_cast<int>(extent.width), static_cast<int>(extent.height),
                                  "fur gradient");
  Context cr = context_for(surface.get(), "fur gradient");
  cairo_set_matrix(cr.get(), &to_pixels.matrix());
  set_gradient(cr.get(), gradient);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr.get());
  cairo_surface_flush(surface.get());
  kept.push_back({gradient, to_pixels.matrix(), extent, std::move(surface)});

  std::size_t bytes = 0;
  for (const Painted& p : kept) bytes += p.bytes();
  while (bytes > kBudget && kept.size() > 1) {
    bytes -= kept.front().bytes();
    kept.erase(kept.begin());
  }
  return kept.back().surface.get();
}

}  // namespace pen
