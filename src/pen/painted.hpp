#pragma once
// Gradients painted once over a whole canvas and kept for the next picture of the same size.
// The bears' fur fills a dozen overlapping shapes of each picture with one radial gradient, and
// Cairo works a gradient out again for every pixel of every shape it fills: that was about half
// of a picture's drawing time. Filled from a copy painted once, the shapes get the same colours,
// but for a byte in a million that differs by one level, where Cairo's fixed-point sampling grid
// falls on the other side of a rounding.

#include <cairo.h>

#include "pen/geometry.hpp"
#include "pen/pixels.hpp"

namespace pen {

struct Gradient;

// `gradient`, given in picture space and mapped by `to_pixels`, painted over a canvas of
// `extent`; the surface stays valid until the next call. The last few are kept per thread within
// a small byte budget, though always the one just painted.
cairo_surface_t* painted_gradient(const Gradient& gradient, const Affine& to_pixels, Extent extent);

// Sets `gradient`, given in the context's user space, as the context's source.
void set_gradient(cairo_t* cr, const Gradient& gradient);

}  // namespace pen
