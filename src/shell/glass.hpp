#pragma once
// The glass: a transparent, click-through window over a watched screen that shows the bears, one
// layer per sprite, with a black shade under them and a black veil over them for Night Time.
// Pictures are rendered once per level of detail, cut to their visible pixels and kept as images
// in the display's cache, so a frame normally only moves, turns and fades layers. An image swept
// out of the cache comes back from the display's shelf of packed cuts when it is needed again,
// which costs a tenth of rendering it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pictures/cache.hpp"
#include "pictures/shelf.hpp"
#include "shell/handles.hpp"
#include "shell/platform.hpp"
#include "stage/picture.hpp"

namespace shell {

class Ahead;

// A display's images of pictures, keyed by picture and detail (1, 2 or 3).
using PictureCache = pictures::Cache<Image>;

// The detail a sprite drawn at `scale_y` times the normal size needs: 1 up to 0.55, 2 up to 1.15,
// 3 beyond.
std::uint8_t detail_for(double scale_y);

// How big a picture of `detail` is rendered for `cache_scale` pixels per unit: detail ×
// `cache_scale` × 0.5 pixels per unit.
pictures::RenderSize render_size(std::uint8_t detail, double cache_scale);

// The cache entry for `key`: its cut from `shelf`, or else the cut an earlier run kept, or else
// rendered at detail × `cache_scale` × 0.5 pixels per unit (into `canvas`, which keeps the
// buffer for the next), cut to its visible pixels, shelved and kept for later runs; made into an
// image. `now` marks the cut used.
PictureCache::Entry make_entry(Platform& platform, const pictures::Key& key, double cache_scale,
                               pictures::Shelf& shelf, double now,
                               std::vector<std::uint8_t>& canvas);

// The cache entry for `key` from its freshly rendered `cut`, which is shelved and kept for
// later runs; `now` marks it used.
PictureCache::Entry entry_of(Platform& platform, const pictures::Key& key, const pictures::Cut& cut,
                             double cache_scale, pictures::Shelf& shelf, double now);

// Removes the entries not drawn for 0.9 seconds (detail 3) or 2.7 seconds (the others) by `now`;
// an age that is not a number removes the entry too. The removed entries are parked in `parked`,
// where the least recently used images go once it holds more than `parked_budget` bytes.
void sweep(PictureCache& pictures, PictureCache& parked, std::size_t parked_budget, double now);

class Glass {
 public:
  // A hidden glass over `frame`, its shade and veil clear.
  Glass(Platform& platform, const Rect& frame);

  // Moves the window to `frame`, fits the three full-window layers to it and shows it.
  void show(const Rect& frame);
  // Hides the window, removes every sprite layer and clears the darkness.
  void hide();
  // Shows `sprites` (AppKit points, back to front), one layer each, with pictures from
  // `pictures` (or, once swept, from `parked`, else drawn by `ahead`, else from `shelf`) made
  // for `cache_scale` pixels per unit on a screen of `backing_scale` pixels per point; `now`
  // marks the pictures used. A picture still missing may have the nearest one of its pose
  // stand in for it, when `ahead` says so. Layers beyond the sprites stay, hidden.
  void draw(std::span<const stage::Sprite> sprites, PictureCache& pictures, PictureCache& parked,
            pictures::Shelf& shelf, double cache_scale, double backing_scale, double now,
            Ahead* ahead = nullptr);
  // Raises the window above everything while `darkness` (0 to 1) is above 0, and sets the shade
  // and veil for it.
  void darken(double darkness);

  bool shown() const { return shown_; }
  WindowId window() const { return window_.id(); }
  WindowLevel level() const { return level_; }
  std::size_t layer_count() const { return layers_.size(); }

 private:
  struct SpriteLayer {
    LayerId id = 0;
    std::optional<pictures::Key> showing;  // none for a fresh layer
    ImageId image = 0;                     // the image it was given for `showing`
  };
  void set_level(WindowLevel level);

  Platform* platform_;
  Window window_;
  LayerId shade_ = 0, stage_ = 0, veil_ = 0;
  std::vector<SpriteLayer> layers_;
  double points_per_unit_ = 0;        // of the layers' bounds
  std::vector<std::uint8_t> canvas_;  // the buffer pictures drawn here reuse
  WindowLevel level_ = WindowLevel::Floating;
  bool shown_ = false;
};

}  // namespace shell
