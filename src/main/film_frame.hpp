#pragma once
// One frame of the film: the pretend screen with its two pretend windows and the stage's sprites.

#include <cairo.h>

#include <span>
#include <vector>

#include "main/film_pictures.hpp"
#include "main/png.hpp"
#include "main/pretend_screen.hpp"
#include "night/sky.hpp"
#include "stage/picture.hpp"

namespace tools {

// Draws the whole frame onto `cr`, a 1280 × 720 ARGB32 target: background, windows by day, the
// sprites in order, and the black veil once the sky is dark (`Night` or `Deep`). Ends the frame
// for `pictures`. The frame is drawn with red and blue swapped, so that its bytes are already in
// the order a PNG file keeps them: every step of the drawing treats red and blue alike, so the
// pixels are the same as drawn the plain way, only their bytes are in another order.
void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky);

// What a frame's drawing left on its target beyond the screen and the windows, so that the next
// frame drawn on the same target repaints only there.
struct Drawn {
  bool anything = false;  // false: the target holds nothing of a frame yet
  night::Sky sky = night::Sky::Day;
  std::vector<PixelRect> areas;  // around each sprite drawn
};
// The same onto a target that holds the frame `drawn` describes: the screen and the windows are
// repainted only where that frame's sprites were, which gives the same pixels as drawing the
// whole frame anew. Updates `drawn` to the frame now drawn.
void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky, Drawn& drawn);

// The PNG writer's view of a frame drawn by draw_frame.
png::ImageView frame_view(cairo_surface_t* frame);

}  // namespace tools
