#pragma once
// Cairo images in the offline tools: the pen's owning handles under the tools' own names, and the
// view of an image that the PNG writer takes.

#include <cairo.h>

#include "main/png.hpp"
#include "pen/cairo.hpp"

namespace tools {

using pen::blank_surface;
using pen::Context;
using pen::context_for;
using pen::Surface;

// A view of an ARGB32 image for the PNG writer (flushed first).
png::ImageView view_of(cairo_surface_t* surface);

}  // namespace tools
