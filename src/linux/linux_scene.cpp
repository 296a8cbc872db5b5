#include "linux/linux_scene.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace linux_desktop {

Matrix compose(const Matrix& first, const Matrix& then) {
  return {.xx = then.xx * first.xx + then.xy * first.yx,
          .yx = then.yx * first.xx + then.yy * first.yx,
          .xy = then.xx * first.xy + then.xy * first.yy,
          .yy = then.yx * first.xy + then.yy * first.yy,
          .x0 = then.xx * first.x0 + then.xy * first.y0 + then.x0,
          .y0 = then.yx * first.x0 + then.yy * first.y0 + then.y0};
}

shell::Point apply(const Matrix& m, shell::Point p) {
  return {m.xx * p.x + m.xy * p.y + m.x0, m.yx * p.x + m.yy * p.y + m.y0};
}

Matrix placement(const Sprite& s, double window_height) {
  const double bw = s.bounds.width, bh = s.bounds.height;
  // Image rows run down from the top of the bounds; the layer's own y runs up.
  const Matrix fit{.xx = bw / s.image_width, .yy = -bh / s.image_height, .y0 = bh};
  const Matrix about_anchor{.x0 = -s.anchor.x * bw, .y0 = -s.anchor.y * bh};
  const shell::Affine& t = s.transform;
  const Matrix turn{.xx = t.a, .yx = t.b, .xy = t.c, .yy = t.d, .x0 = t.tx, .y0 = t.ty};
  const Matrix place{.x0 = s.position.x, .y0 = s.position.y};
  const Matrix flip{.yy = -1, .y0 = window_height};
  return compose(compose(compose(compose(fit, about_anchor), turn), place), flip);
}

namespace {

// Far outside any screen, but still a comfortable int.
constexpr double kFar = 1e7;

int down(double v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))); }
int up(double v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))); }

Box clip(const Box& b, const Box& to) {
  return {std::max(b.x0, to.x0), std::max(b.y0, to.y0), std::min(b.x1, to.x1),
          std::min(b.y1, to.y1)};
}

void add(std::vector<Box>& boxes, const Box& box, const Box& window) {
  const Box b = clip(box, window);
  if (!b.empty()) boxes.push_back(b);
}

bool shows(const Sprite& s) {
  return !s.hidden && s.image != 0 && s.image_width > 0 && s.image_height > 0 && s.opacity > 0 &&
         s.bounds.width > 0 && s.bounds.height > 0;
}

}  // namespace

Box cover(const Sprite& sprite, double window_height) {
  if (!shows(sprite)) return {};
  const Matrix m = placement(sprite, window_height);
  const double w = sprite.image_width, h = sprite.image_height;
  const std::array<shell::Point, 4> corners{apply(m, {0, 0}), apply(m, {w, 0}), apply(m, {0, h}),
                                            apply(m, {w, h})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const shell::Point& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return {};
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {down(x0) - 1, down(y0) - 1, up(x1) + 1, up(y1) + 1};
}

Box sheet_box(const Sheet& sheet, double window_height) {
  const shell::Rect& f = sheet.frame;
  if (!std::isfinite(f.x + f.y + f.width + f.height)) return {};
  return {down(f.x), down(window_height - f.y - f.height), up(f.x + f.width),
          up(window_height - f.y)};
}

Box whole(const Scene& scene) { return {0, 0, up(scene.size.width), up(scene.size.height)}; }

std::vector<Box> damage(const Scene& before, const Scene& after) {
  const Box window = whole(after);
  if (before.size != after.size || before.alpha != after.alpha || before.fill != after.fill ||
      before.shade != after.shade || before.veil != after.veil) {
    return window.empty() ? std::vector<Box>{} : std::vector<Box>{window};
  }
  const double h = after.size.height;
  std::vector<Box> boxes;
  for (const Sprite& old : before.sprites) {
    const auto now = std::find_if(after.sprites.begin(), after.sprites.end(),
                                  [&](const Sprite& s) { return s.layer == old.layer; });
    if (now == after.sprites.end()) {
      add(boxes, cover(old, h), window);
    } else if (*now != old) {
      add(boxes, cover(old, h), window);
      add(boxes, cover(*now, h), window);
    }
  }
  for (const Sprite& s : after.sprites) {
    const bool is_new = std::none_of(before.sprites.begin(), before.sprites.end(),
                                     [&](const Sprite& old) { return old.layer == s.layer; });
    if (is_new) add(boxes, cover(s, h), window);
  }
  return boxes;
}

std::vector<Box> opaque_shape(const Scene& scene) {
  const Box window = whole(scene);
  const double h = scene.size.height;
  std::vector<Box> boxes;
  if (scene.alpha < 0.5f) return boxes;
  if (scene.fill == shell::WindowFill::Black) {
    add(boxes, window, window);
    return boxes;
  }
  for (const auto* sheet : {&scene.shade, &scene.veil}) {
    if (*sheet && (*sheet)->opacity * scene.alpha >= 0.5f)
      add(boxes, sheet_box(**sheet, h), window);
  }
  for (const Sprite& s : scene.sprites) {
    if (s.opacity * scene.alpha >= 0.5f) add(boxes, cover(s, h), window);
  }
  return boxes;
}

void to_argb32(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
               std::uint8_t* argb, int stride) {
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = rgba + std::size_t{4} * width * y;
    std::uint8_t* dst = argb + static_cast<std::size_t>(stride) * y;
    for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
      const std::uint32_t pixel = std::uint32_t{src[3]} << 24 | std::uint32_t{src[0]} << 16 |
                                  std::uint32_t{src[1]} << 8 | src[2];
      std::memcpy(dst, &pixel, sizeof pixel);
    }
  }
}

}  // namespace linux_desktop
