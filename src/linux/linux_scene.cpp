#include "linux/linux_scene.hpp"

#include <algorithm>
#include <array>
#include <bit>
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

std::optional<Matrix> inverse(const Matrix& m) {
  const double det = m.xx * m.yy - m.xy * m.yx;
  if (!std::isfinite(det) || det == 0) return std::nullopt;
  return Matrix{.xx = m.yy / det,
                .yx = -m.yx / det,
                .xy = -m.xy / det,
                .yy = m.xx / det,
                .x0 = (m.xy * m.y0 - m.yy * m.x0) / det,
                .y0 = (m.yx * m.x0 - m.xx * m.y0) / det};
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

// The box around the image rectangle (x0, y0)-(x1, y1) placed by `m`, grown by `margin`.
Box around(const Matrix& m, double x0, double y0, double x1, double y1, int margin) {
  const std::array<shell::Point, 4> corners{apply(m, {x0, y0}), apply(m, {x1, y0}),
                                            apply(m, {x0, y1}), apply(m, {x1, y1})};
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const shell::Point& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return {};
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  return {down(left) - margin, down(top) - margin, up(right) + margin, up(bottom) + margin};
}

}  // namespace

Box cover(const Sprite& sprite, double window_height) {
  if (!shows(sprite)) return {};
  return around(placement(sprite, window_height), 0, 0, sprite.image_width, sprite.image_height, 1);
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
  if (before.size != after.size || before.fill != after.fill || before.shade != after.shade ||
      before.veil != after.veil) {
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

std::vector<Box> opaque_mask(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                             std::size_t stride, std::size_t alpha_at, std::uint32_t band) {
  std::vector<Box> boxes;
  std::vector<bool> opaque(width);
  band = std::max(band, 1u);
  for (std::uint32_t top = 0; top < height; top += band) {
    const std::uint32_t bottom = std::min(top + band, height);
    std::fill(opaque.begin(), opaque.end(), false);
    for (std::uint32_t y = top; y < bottom; ++y) {
      const std::uint8_t* row = pixels + stride * y + alpha_at;
      for (std::uint32_t x = 0; x < width; ++x) {
        if (row[4 * x] >= 128) opaque[x] = true;
      }
    }
    for (std::uint32_t x = 0; x < width;) {
      if (!opaque[x]) {
        ++x;
        continue;
      }
      const std::uint32_t start = x;
      while (x < width && opaque[x]) ++x;
      boxes.push_back({static_cast<int>(start), static_cast<int>(top), static_cast<int>(x),
                       static_cast<int>(bottom)});
    }
  }
  return boxes;
}

namespace {

// A box of window points as window pixels, rounded out.
Box in_pixels(const Box& b, double scale) {
  return {down(b.x0 * scale), down(b.y0 * scale), up(b.x1 * scale), up(b.y1 * scale)};
}

// Where image column (or row) `at` begins among window pixels placed by `window = offset +
// step × image`: the first window pixel whose centre lies at or past it, or, with a negative
// step (mirrored), the first past the last whose centre lies at or past it.
int first_at(double at, double step, double offset) {
  return step > 0 ? up(offset + at * step - 0.5) : down(offset + at * step - 0.5) + 1;
}

// A sprite placed without turning (`m` maps image pixels to window pixels, mirrored or not):
// each box of the mask lands on a box of window pixels.
void place_upright(std::vector<Box>& boxes, const std::vector<Box>& mask, const Matrix& m,
                   const Box& window) {
  for (const Box& b : mask) {
    const int xa = first_at(b.x0, m.xx, m.x0), xb = first_at(b.x1, m.xx, m.x0);
    const int ya = first_at(b.y0, m.yy, m.y0), yb = first_at(b.y1, m.yy, m.y0);
    add(boxes, {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)}, window);
  }
}

// Whether image pixel (u, v) is in the mask, whose boxes are sorted by rows.
bool in_mask(const std::vector<Box>& mask, int u, int v) {
  auto it = std::partition_point(mask.begin(), mask.end(), [&](const Box& b) { return b.y1 <= v; });
  for (; it != mask.end() && it->y0 <= v; ++it) {
    if (it->x0 <= u && u < it->x1) return true;
  }
  return false;
}

// A turned sprite: each window pixel of its cover is kept when the image pixel under its centre
// is in the mask, in runs along each row. Only props turn, and they are small.
void place_turned(std::vector<Box>& boxes, const std::vector<Box>& mask, const Matrix& m,
                  const Box& cover_pixels, const Box& window) {
  const std::optional<Matrix> undo = inverse(m);
  if (!undo) return;
  const Matrix& back = *undo;
  const Box c = clip(cover_pixels, window);
  for (int y = c.y0; y < c.y1; ++y) {
    int run = -1;  // where the current run of kept pixels began
    for (int x = c.x0; x <= c.x1; ++x) {
      bool kept = false;
      if (x < c.x1) {
        const shell::Point p = apply(back, {x + 0.5, y + 0.5});
        kept = in_mask(mask, static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
      }
      if (kept && run < 0) run = x;
      if (!kept && run >= 0) {
        boxes.push_back({run, y, x, y + 1});
        run = -1;
      }
    }
  }
}

}  // namespace

std::vector<Box> opaque_shape(const Scene& scene, const MaskOf& mask_of, double scale) {
  const Box window = in_pixels(whole(scene), scale);
  const double h = scene.size.height;
  std::vector<Box> boxes;
  if (scene.alpha < 0.5f) return boxes;
  if (scene.fill == shell::WindowFill::Black) {
    add(boxes, window, window);
    return boxes;
  }
  for (const auto* sheet : {&scene.shade, &scene.veil}) {
    if (*sheet && (*sheet)->opacity * scene.alpha >= 0.5f)
      add(boxes, in_pixels(sheet_box(**sheet, h), scale), window);
  }
  const Matrix to_pixels{.xx = scale, .yy = scale};
  for (const Sprite& s : scene.sprites) {
    if (!shows(s) || s.opacity * scene.alpha < 0.5f) continue;
    const std::vector<Box>* mask = mask_of ? mask_of(s.image) : nullptr;
    if (!mask) {
      add(boxes, in_pixels(cover(s, h), scale), window);
      continue;
    }
    const Matrix m = compose(placement(s, h), to_pixels);
    if (m.xy == 0 && m.yx == 0) {
      place_upright(boxes, *mask, m, window);
    } else {
      place_turned(boxes, *mask, m, in_pixels(cover(s, h), scale), window);
    }
  }
  return boxes;
}

void cut_edges(std::uint8_t* argb, std::uint32_t width, std::uint32_t height, int stride) {
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = argb + static_cast<std::size_t>(stride) * y;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t p;
      std::memcpy(&p, row + std::size_t{4} * x, 4);
      const std::uint32_t a = p >> 24;
      if (a < 128) {
        p = 0;
      } else if (a < 255) {
        const auto whole = [a](std::uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
        p = 0xFF000000u | whole(p >> 16 & 255) << 16 | whole(p >> 8 & 255) << 8 | whole(p & 255);
      }
      std::memcpy(row + std::size_t{4} * x, &p, 4);
    }
  }
}

void to_argb32(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
               std::uint8_t* argb, int stride) {
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = rgba + std::size_t{4} * width * y;
    std::uint8_t* dst = argb + static_cast<std::size_t>(stride) * y;
    // Word by word, in a form the compiler turns into a few vector shuffles per row.
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t in;
      std::memcpy(&in, src + std::size_t{4} * x, 4);
      std::uint32_t pixel;
      if constexpr (std::endian::native == std::endian::little) {
        // Bytes R G B A read as the word A B G R; ARGB wants red and blue swapped.
        pixel = (in & 0xFF00FF00u) | (in >> 16 & 0xFFu) | (in & 0xFFu) << 16;
      } else {
        pixel = in >> 8 | in << 24;  // R G B A read as RGBA: the alpha moves to the top
      }
      std::memcpy(dst + std::size_t{4} * x, &pixel, 4);
    }
  }
}

}  // namespace linux_desktop
