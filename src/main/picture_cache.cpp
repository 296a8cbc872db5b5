/*
 * Turns bear and prop pictures into Cairo images on demand and keeps them keyed by picture. The
 * bear height given at construction fixes both render sizes. A request goes through entry, which
 * finds or renders the plain image, and get then adds a mirrored copy if needed.
 */
#include "main/picture_cache.hpp"

#include <cmath>
#include <limits>

#include "art/render.hpp"
#include "props/props.hpp"

namespace tools {

std::uint32_t film_bear_pixels(double bear_height) {
  const float k = static_cast<float>(bear_height / 226);
  // A height of 113 gives k = 0.5 and so 226 pixels.
  const double h = std::round(static_cast<double>(k * 2.0f * 226.0f));  // halves away from zero
  // Clamping comes first because converting an out-of-range double to an integer is undefined.
  return static_cast<std::uint32_t>(
      std::clamp(h, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

float film_prop_scale(double bear_height) { return static_cast<float>(bear_height / 226) * 2.0f; }

PictureCache::PictureCache(double bear_height)
    : bear_pixels_(film_bear_pixels(bear_height)), prop_scale_(film_prop_scale(bear_height)) {}

// The returned reference survives later insertions, since unordered_map never moves its elements.
PictureCache::Entry& PictureCache::entry(const stage::Picture& picture) {
  auto it = entries_.find(picture);
  if (it != entries_.end()) return it->second;
  if (const stage::BearPicture* bear = picture.bear()) {
    Entry e{pen::CairoImage(art::render(*bear, bear_pixels_), &memory_), std::nullopt,
            stage::kBearBox.anchor_x, stage::kBearBox.anchor_y};
    return entries_.emplace(picture, std::move(e)).first->second;
  }
  // A picture without a bear must hold a prop, which is dereferenced here.
  const stage::Box box = stage::box(*picture.prop());
  Entry e{pen::CairoImage(props::render(*picture.prop(), prop_scale_), &memory_), std::nullopt,
          box.anchor_x, box.anchor_y};
  return entries_.emplace(picture, std::move(e)).first->second;
}

PictureCache::Image PictureCache::get(const stage::Picture& picture, Mirror mirror) {
  Entry& e = entry(picture);
  if (mirror == Mirror::No) {
    return {e.plain.surface(), e.anchor_x, e.anchor_y, e.plain.width(), e.plain.height()};
  }
  if (!e.mirrored) e.mirrored = e.plain.mirrored();
  // Flipping moves an anchor at 0.3 of the width to 0.7; the size is unchanged.
  return {e.mirrored->surface(), 1 - e.anchor_x, e.anchor_y, e.plain.width(), e.plain.height()};
}

}  // namespace tools
