#pragma once
// What one overlay window shows, as plain values: its fill and opacity, the black shade under the
// sprites and the black veil over them, and the sprites back to front. The backend composites
// the scene itself, so it also works out where a sprite's pixels land and which parts of the
// window changed between two frames. Window coordinates here are points with the origin at the
// window's top left and y down, as the drawing surface has them.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shell/platform.hpp"

namespace linux_desktop {

// An affine map in the drawing library's order: x' = xx x + xy y + x0, y' = yx x + yy y + y0.
struct Matrix {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// `first`, then `then`.
Matrix compose(const Matrix& first, const Matrix& then);
// The map that undoes `m`; none when `m` squashes the plane flat (or is not finite).
std::optional<Matrix> inverse(const Matrix& m);
shell::Point apply(const Matrix& m, shell::Point p);

// A box of whole window points: x0 ≤ x < x1, y0 ≤ y < y1; empty when either side is not positive.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  friend bool operator==(const Box&, const Box&) = default;
};

// One sprite layer as the shell left it, with the pixel size of its image (0 × 0: no image).
struct Sprite {
  shell::LayerId layer = 0;
  shell::ImageId image = 0;
  std::uint32_t image_width = 0, image_height = 0;
  shell::Size bounds;
  shell::Point anchor{0.5, 0.5};  // fractions of the bounds from their bottom left
  shell::Affine transform;
  shell::Point position;  // of the anchor, from the window's bottom left, y up
  float opacity = 1;
  bool hidden = false;
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A black full-window layer: its frame (from the window's bottom left, y up) and opacity.
struct Sheet {
  shell::Rect frame;
  float opacity = 0;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};

struct Scene {
  shell::Size size;  // the window's, in points
  float alpha = 1;   // the whole window's opacity
  shell::WindowFill fill = shell::WindowFill::Clear;
  std::optional<Sheet> shade, veil;
  std::vector<Sprite> sprites;  // back to front
  friend bool operator==(const Scene&, const Scene&) = default;
};

// Where the sprite's image pixels (column, row from the top) land in a window `window_height`
// points tall: the image fills the bounds, the anchor sits on the position, and the transform
// turns and scales about the anchor.
Matrix placement(const Sprite& sprite, double window_height);

// The window points a sprite may touch: the box around its placed image, grown by one point for
// smoothing at the edges; empty when the sprite shows nothing.
Box cover(const Sprite& sprite, double window_height);

// A sheet's frame as window points, y down (rounded out).
Box sheet_box(const Sheet& sheet, double window_height);

// The whole window.
Box whole(const Scene& scene);

// The parts of the window to paint again when `before` becomes `after`: the old and new covers
// of every sprite that changed, appeared or went, or the whole window when its size, fill or a
// sheet changed. Sprites are matched by their layer. The window's opacity is not painted.
std::vector<Box> damage(const Scene& before, const Scene& after);

// The mostly opaque parts of an image (alpha at least one half), as boxes of image pixels: each
// band of `band` rows gives the runs of columns where some pixel of the band is mostly opaque.
// Pixels are 4 bytes with the alpha at byte `alpha_at`; rows are `stride` bytes apart.
std::vector<Box> opaque_mask(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                             std::size_t stride, std::size_t alpha_at, std::uint32_t band);

// An image's mostly opaque boxes, by image; null when unknown.
using MaskOf = std::function<const std::vector<Box>*(shell::ImageId)>;

// Where the window must keep its pixels when nothing blends it with the desktop below (no
// compositor), as boxes of window pixels at `scale` pixels per point: what the sprites and
// sheets that are at least half opaque show, or the whole window for an opaque black fill. A
// sprite keeps the window pixels whose nearest image pixel (the one the server samples when
// edges are cut) is in its mask, so a turned sprite is cut along its own pixels, not its box;
// a sprite without a mask keeps its whole cover. Without such a shape the window would hide
// the desktop. Masks are sorted by rows, as `opaque_mask` makes them.
std::vector<Box> opaque_shape(const Scene& scene, const MaskOf& mask_of, double scale);

// Premultiplied native ARGB words (rows `stride` bytes apart) made fit to be shown without
// blending: a mostly opaque pixel becomes opaque in its own colour, undarkened by its alpha; any
// other becomes clear. An edge then shows the colour of what it is the edge of.
void cut_edges(std::uint8_t* argb, std::uint32_t width, std::uint32_t height, int stride);

// Premultiplied RGBA bytes, rows top first, packed, into the drawing library's premultiplied
// 32-bit native-endian ARGB rows of `stride` bytes.
void to_argb32(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height,
               std::uint8_t* argb, int stride);

}  // namespace linux_desktop
