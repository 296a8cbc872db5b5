#include "main/film_frame.hpp"

#include <cmath>
#include <numbers>

namespace tools {

namespace {

void draw_rect(cairo_t* cr, int x, int y, int width, int height, Rgb colour) {
  cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

void draw_windows(cairo_t* cr) {
  for (auto it = kPretendWindows.rbegin(); it != kPretendWindows.rend(); ++it) {
    draw_rect(cr, it->x, it->y, it->width, it->height, it->body);
    draw_rect(cr, it->x, it->y, it->width, kTitleBarHeight, kTitleBar);
  }
}

void draw_sprite(cairo_t* cr, const stage::Sprite& sprite, PictureCache& pictures) {
  // A mirrored picture is drawn from its mirrored copy at a positive scale: the same pixels, on
  // Cairo's fast path.
  const Mirror mirror = sprite.scale_x < 0 ? Mirror::Yes : Mirror::No;
  const PictureCache::Image image = pictures.get(sprite.picture, mirror);
  cairo_save(cr);
  cairo_translate(cr, sprite.x, kFilmHeight - sprite.y);
  if (sprite.angle != 0) cairo_rotate(cr, -sprite.angle * std::numbers::pi / 180);
  cairo_scale(cr, 0.5 * std::abs(sprite.scale_x), 0.5 * sprite.scale_y);
  cairo_translate(cr, -image.anchor_x * image.width, -image.anchor_y * image.height);
  cairo_set_source_surface(cr, image.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, sprite.alpha);
  cairo_restore(cr);
}

}  // namespace

void draw_frame(cairo_t* cr, std::span<const stage::Sprite> sprites, PictureCache& pictures,
                Sky sky) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (sky == Sky::Night) {
    pen::fill_rgb(cr, 0, 0, 0);
  } else {
    pen::fill_rgb(cr, 214, 222, 230);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (sky == Sky::Day) draw_windows(cr);
  for (const stage::Sprite& sprite : sprites) draw_sprite(cr, sprite, pictures);
  if (sky == Sky::Night) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_paint(cr);
  }
}

}  // namespace tools
