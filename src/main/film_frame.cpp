#include "main/film_frame.hpp"

#include <cmath>
#include <numbers>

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

void draw_sprite(cairo_t* cr, const stage::Sprite& sprite, FilmPictures& pictures) {
  // A mirrored picture is drawn from its mirrored copy at a positive scale: the same pixels, on
  // Cairo's fast path.
  const Mirror mirror = sprite.scale_x < 0 ? Mirror::Yes : Mirror::No;
  const FilmPictures::Placed image = pictures.get(sprite.picture, mirror);
  cairo_save(cr);
  cairo_translate(cr, sprite.x, kFilmHeight - sprite.y);
  if (sprite.angle != 0) cairo_rotate(cr, -sprite.angle * std::numbers::pi / 180);
  cairo_scale(cr, 0.5 * std::abs(sprite.scale_x), 0.5 * sprite.scale_y);
  cairo_translate(cr, -image.anchor_x, -image.anchor_y);
  cairo_set_source_surface(cr, image.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, sprite.alpha);
  cairo_restore(cr);
}

}  // namespace

png::ImageView frame_view(cairo_surface_t* frame) {
  png::ImageView view = view_of(frame);
  view.layout = png::Layout::Rgba;
  return view;
}

void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, FilmPictures& pictures,
                night::Sky sky) {
  const bool dark = sky != night::Sky::Day;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (dark) {
    pen::fill_rgb(cr, 0, 0, 0);
  } else {
    pen::fill_rgb(cr, 230, 222, 214);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (!dark) draw_windows(cr);
  for (const stage::Sprite& sprite : sprites) draw_sprite(cr, sprite, pictures);
  if (dark) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_paint(cr);
  }
  pictures.end_frame();
}

}  // namespace tools
