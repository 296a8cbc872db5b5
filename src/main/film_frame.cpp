#include "main/film_frame.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "main/cairo_image.hpp"
#include "pen/cairo.hpp"

namespace tools {

namespace {

// Colours are given to Cairo with red and blue swapped: see draw_frame.
void draw_rect(cairo_t* cr, const PixelRect& rect, Rgb colour) {
  cairo_set_source_rgb(cr, colour.blue / 255.0, colour.green / 255.0, colour.red / 255.0);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(cr);
}

void draw_windows(cairo_t* cr) {
  for (auto it = kPretendWindows.rbegin(); it != kPretendWindows.rend(); ++it) {
    const PixelRect body = pixels_of(it->outline);
    draw_rect(cr, body, it->body);
    draw_rect(cr, {body.x, body.y, body.width, kTitleBarHeight}, kTitleBar);
  }
}

// The frame pixels the image drawn under the current transform may touch: its corners' bounds,
// rounded out with a pixel more for the bilinear filter's reach, within the frame.
PixelRect touched(cairo_t* cr, double width, double height) {
  double left = kFilmWidth, top = kFilmHeight, right = 0, bottom = 0;
  for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height}, {width, height}}) {
    double x = x0, y = y0;
    cairo_user_to_device(cr, &x, &y);
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  const int x = std::max(0, static_cast<int>(std::floor(left)) - 1);
  const int y = std::max(0, static_cast<int>(std::floor(top)) - 1);
  const int r = std::min(kFilmWidth, static_cast<int>(std::ceil(right)) + 1);
  const int b = std::min(kFilmHeight, static_cast<int>(std::ceil(bottom)) + 1);
  return {x, y, std::max(0, r - x), std::max(0, b - y)};
}

// Limits drawing to the union of `areas` (the rectangles wind alike, so overlaps count once).
void clip_to(cairo_t* cr, const std::vector<PixelRect>& areas) {
  for (const PixelRect& area : areas) cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
}

void draw_screen(cairo_t* cr, bool dark) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (dark) {
    pen::fill_rgb(cr, 0, 0, 0);
  } else {
    pen::fill_rgb(cr, 230, 222, 214);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (!dark) draw_windows(cr);
}

PixelRect draw_sprite(cairo_t* cr, const stage::Sprite& sprite, FilmPictures& pictures) {
  // A mirrored picture is drawn from its mirrored copy at a positive scale: the same pixels, on
  // Cairo's fast path.
  const Mirror mirror = sprite.scale_x < 0 ? Mirror::Yes : Mirror::No;
  const FilmPictures::Placed image = pictures.get(sprite.picture, mirror);
  cairo_save(cr);
  cairo_translate(cr, sprite.x, kFilmHeight - sprite.y);
  if (sprite.angle != 0) cairo_rotate(cr, -sprite.angle * std::numbers::pi / 180);
  cairo_scale(cr, 0.5 * std::abs(sprite.scale_x), 0.5 * sprite.scale_y);
  cairo_translate(cr, -image.anchor_x, -image.anchor_y);
  const PixelRect area = touched(cr, cairo_image_surface_get_width(image.surface),
                                 cairo_image_surface_get_height(image.surface));
  cairo_set_source_surface(cr, image.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, sprite.alpha);
  cairo_restore(cr);
  return area;
}

}  // namespace

png::ImageView frame_view(cairo_surface_t* frame) {
  png::ImageView view = view_of(frame);
  view.layout = png::Layout::Rgba;
  return view;
}

void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky) {
  Drawn fresh;
  draw_frame(cr, sprites, pictures, sky, fresh);
}

void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky, Drawn& drawn) {
  const bool dark = sky != night::Sky::Day;
  // The screen and the windows are whole-pixel fills of opaque colours, so repainting them within
  // whole-pixel areas gives exactly the pixels a whole repaint would.
  const bool whole = !drawn.anything || drawn.sky != sky;
  cairo_save(cr);
  if (!whole) clip_to(cr, drawn.areas);
  if (whole || !drawn.areas.empty()) draw_screen(cr, dark);
  cairo_restore(cr);
  drawn.areas.clear();
  for (const stage::Sprite& sprite : sprites) {
    drawn.areas.push_back(draw_sprite(cr, sprite, pictures));
  }
  if (dark) {
    // The veil turns opaque black into itself, so only where sprites are drawn does it show.
    cairo_save(cr);
    if (!whole) clip_to(cr, drawn.areas);
    if (whole || !drawn.areas.empty()) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }
  drawn.anything = true;
  drawn.sky = sky;
  pictures.end_frame();
}

}  // namespace tools
