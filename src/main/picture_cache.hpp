#pragma once
// The film's pictures: every distinct picture is rendered once, at twice the size it is drawn,
// and kept for the rest of the film.

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <unordered_map>

#include "main/cairo_image.hpp"
#include "main/populated_memory.hpp"
#include "pen/image.hpp"
#include "stage/picture.hpp"

namespace tools {

// The pixel height at which a film renders bear pictures for a bear `bear_height` points tall.
std::uint32_t film_bear_pixels(double bear_height);
// The scale at which a film renders prop pictures for a bear `bear_height` points tall.
float film_prop_scale(double bear_height);

class PictureCache {
 public:
  explicit PictureCache(double bear_height);

  // A rendered picture and the point of it, as fractions of width and height, that goes where
  // its sprite stands.
  struct Image {
    cairo_surface_t* surface;
    double anchor_x, anchor_y;
    int width, height;
  };

  // The picture's image, rendered on first use; mirrored left to right on request, with its
  // anchor mirrored too. Mirrored copies are kept because Cairo scales mirrored images slowly.
  Image get(const stage::Picture& picture, Mirror mirror);

  // How many distinct pictures have been rendered.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    pen::CairoImage plain;
    std::optional<pen::CairoImage> mirrored;
    double anchor_x, anchor_y;
  };
  Entry& entry(const stage::Picture& picture);

  std::uint32_t bear_pixels_;
  float prop_scale_;
  PopulatedArena memory_;  // declared before the pictures that live in it
  std::unordered_map<stage::Picture, Entry> entries_;
};

}  // namespace tools
