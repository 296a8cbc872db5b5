/*
 * Sends each picture to the bear or prop renderer, and trims rendered pixels to their visible box.
 * render and extent branch alike, each using only the size meant for its kind. cut finds the box,
 * copies it out and records its place through crop_of as fractions of the whole.
 */
#include "pictures/pictures.hpp"

#include <algorithm>
#include <cstring>

#include "art/render.hpp"
#include "pen/stop.hpp"
#include "props/props.hpp"

namespace pictures {

pen::Pixels render(const stage::Picture& picture, RenderSize size,
                   std::vector<std::uint8_t> storage) {
  if (const stage::BearPicture* bear = picture.bear()) {
    return art::render(*bear, size.bear_pixels, std::move(storage));
  }
  return props::render(*picture.prop(), size.prop_scale, std::move(storage));
}

pen::Extent extent(const stage::Picture& picture, RenderSize size) {
  if (picture.bear()) return art::bear_extent(size.bear_pixels);
  return props::extent(*picture.prop(), size.prop_scale);
}

Cut cut(const pen::Pixels& whole, std::vector<std::uint8_t> storage) {
  const std::uint32_t w = whole.width, h = whole.height;
  // Starts as an inside-out box that any visible pixel corrects. Right and bottom are exclusive:
  // visible columns 2 to 4 give left 2, right 5 and width 3.
  std::uint32_t left = w, right = 0, top = h, bottom = 0;
  // Each row is read from both ends inwards only as far as its first visible pixel: the margins
  // are most of a picture, and the middle of a row never widens the box.
  for (std::uint32_t y = 0; y < h; ++y) {
    // Points at the row's first alpha byte, so steps of 4 read alpha alone.
    const std::uint8_t* alpha = &whole.rgba[std::size_t(4) * w * y + 3];
    std::uint32_t first = 0;
    while (first < w && alpha[4 * first] == 0) ++first;
    if (first == w) continue;
    // The scan back needs no bound, because the visible pixel at `first` ends it.
    std::uint32_t last = w;
    while (alpha[4 * (last - 1)] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y + 1;
  }
  // A fully transparent picture keeps its top left pixel, so the cut is never empty.
  if (right <= left || bottom <= top) left = 0, right = 1, top = 0, bottom = 1;

  Cut c;
  c.left = left;
  c.top = top;
  c.pixels.width = right - left;
  c.pixels.height = bottom - top;
  c.pixels.rgba = std::move(storage);
  // Room already in `storage` is reused when it is large enough.
  c.pixels.rgba.resize(std::size_t(4) * c.pixels.width * c.pixels.height);
  for (std::uint32_t y = 0; y < c.pixels.height; ++y) {
    const std::size_t from = std::size_t(4) * (std::size_t(w) * (top + y) + left);
    const std::size_t bytes = std::size_t(4) * c.pixels.width;
    // Stops before reading past the buffer, as when the picture has no rows and the one-pixel box
    // has nothing behind it.
    if (from + bytes > whole.rgba.size()) pen::stop("part of the picture");
    std::memcpy(&c.pixels.rgba[std::size_t(4) * c.pixels.width * y], &whole.rgba[from], bytes);
  }
  c.whole_width = w;
  c.whole_height = h;
  c.crop = crop_of(left, top, c.pixels.width, c.pixels.height, w, h);
  return c;
}

Crop crop_of(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height,
             std::uint32_t whole_width, std::uint32_t whole_height) {
  // At least 1, so an empty picture does not divide by zero.
  const double fw = std::max<std::uint32_t>(whole_width, 1);
  const double fh = std::max<std::uint32_t>(whole_height, 1);
  // With a whole width of 200, left 20 and width 50 become 0.1 and 0.25.
  return {left / fw, top / fh, width / fw, height / fh};
}

}  // namespace pictures
