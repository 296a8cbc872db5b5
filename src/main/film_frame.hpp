#pragma once
// One frame of the film: the pretend screen with its two pretend windows and the stage's sprites.

#include <cairo.h>

#include <span>

#include "main/film_pictures.hpp"
#include "main/pretend_screen.hpp"
#include "night/sky.hpp"
#include "stage/picture.hpp"

namespace tools {

// Draws the whole frame onto `cr`, a 1280 × 720 target: background, windows by day, the sprites
// in order, and the black veil once the sky is dark (`Night` or `Deep`). Ends the frame for
// `pictures`.
void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky);

}  // namespace tools
