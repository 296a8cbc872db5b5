#pragma once
// The backend's images and how a scene is painted with them. Images keep their pixels in the
// process until they are first drawn on a window; from then on only a copy next to the window's
// pixels (in the X server) is kept, so a frame sends only the sprites' new places, not their
// pixels, and the process does not hold every picture twice.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "linux/linux_scene.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

class Images {
 public:
  Images() = default;
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;
  ~Images();

  // A new image from premultiplied RGBA bytes (`width` × `height`, rows top first, packed);
  // 0 when the size is zero or the bytes are too few.
  shell::ImageId add(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
  void release(shell::ImageId id);
  // The image's size in pixels; 0 × 0 for an unknown id.
  std::uint32_t width(shell::ImageId id) const;
  std::uint32_t height(shell::ImageId id) const;
  // The surface to paint `id` onto `target` from: a copy made like `target` on first use (the
  // pixels in the process are let go then), or the image itself; null for an unknown id.
  cairo_surface_t* source(shell::ImageId id, cairo_surface_t* target);
  // The image's mostly opaque boxes (`opaque_mask`, worked out on first use), or null for an
  // unknown id.
  const std::vector<Box>* mask(shell::ImageId id);
  std::size_t size() const { return images_.size(); }

 private:
  struct Image {
    cairo_surface_t* pixels = nullptr;  // null once `copy` is made
    cairo_surface_t* copy = nullptr;    // like the windows' surfaces, made on first paint
    std::uint32_t width = 0, height = 0;
    std::optional<std::vector<Box>> mask;
  };
  std::unordered_map<shell::ImageId, Image> images_;
  shell::ImageId next_ = 1;
};

// Paints `scene` inside the context's clip, whose origin is the window's top left in points:
// the fill, the shade, the sprites back to front, the veil. The whole window's opacity is left
// to the compositor, which blends it without a repaint.
void paint(cairo_t* cr, const Scene& scene, Images& images);

}  // namespace linux_desktop
