#pragma once
// One frame of the film: the pretend screen with its two pretend windows and the stage's sprites.

#include <cairo.h>

#include <array>
#include <span>

#include "main/picture_cache.hpp"
#include "stage/ledge.hpp"
#include "stage/picture.hpp"

namespace tools {

inline constexpr int kFilmWidth = 1280;
inline constexpr int kFilmHeight = 720;
inline constexpr stage::Area kFilmScreen{0, 0, kFilmWidth, kFilmHeight};

struct Rgb {
  int red, green, blue;
};

// A pretend window: its outline in stage points (y up) and how it is drawn in frame pixels.
struct PretendWindow {
  stage::WindowRect outline;
  int x, y, width, height;  // body, in pixels from the top left; the title bar is its top 22
  Rgb body;
};

inline constexpr Rgb kTitleBar{196, 204, 214};
inline constexpr int kTitleBarHeight = 22;

// Front to back, as the window list gives them.
inline constexpr std::array<PretendWindow, 2> kPretendWindows{{
    {.outline = {.left = 700, .right = 1160, .top = 330, .bottom = 60, .window = 1},
     .x = 700,
     .y = 390,
     .width = 460,
     .height = 270,
     .body = {244, 244, 244}},
    {.outline = {.left = 120, .right = 620, .top = 590, .bottom = 150, .window = 2},
     .x = 120,
     .y = 130,
     .width = 500,
     .height = 440,
     .body = {250, 250, 250}},
}};

enum class Sky : bool { Day, Night };

// Draws the whole frame onto `cr`, a 1280 × 720 target: background, windows by day, the sprites
// in order, and the black veil by night.
void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, PictureCache& pictures,
                Sky sky);

}  // namespace tools
