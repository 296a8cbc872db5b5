#include "shell/glass.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "night/fade.hpp"
#include "pictures/pictures.hpp"
#include "shell/ahead.hpp"

namespace shell {

std::uint8_t detail_for(double scale_y) {
  if (scale_y <= 0.55) return 1;
  if (scale_y <= 1.15) return 2;
  return 3;
}

pictures::RenderSize render_size(std::uint8_t detail, double cache_scale) {
  const double r = detail * cache_scale * 0.5;
  pictures::RenderSize size;
  size.prop_scale = static_cast<float>(r);
  const double h = std::round(static_cast<double>(static_cast<float>(r * 226)));
  size.bear_pixels = static_cast<std::uint32_t>(
      std::clamp(h, 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
  return size;
}

namespace {

PictureCache::Entry image_of(Platform& platform, const pictures::Cut& cut) {
  const ImageId id = platform.create_image(cut.pixels.width, cut.pixels.height, cut.pixels.rgba);
  return {Image(platform, id), cut.crop, cut.pixels.rgba.size(), 0};
}

// The picture nearest to `key` among those at hand: the same bear in the same pose at the same
// detail, the closest in level first and then in frame; nothing when there is none.
std::optional<pictures::Key> nearest(const PictureCache& pictures, const pictures::Key& key) {
  const stage::BearPicture* want = key.picture.bear();
  if (!want) return std::nullopt;
  std::optional<pictures::Key> best;
  int best_distance = 0;
  const int frames = stage::frames(want->pose.code);
  pictures.each([&](const pictures::Key& k, const PictureCache::Entry& entry) {
    const stage::BearPicture* b = k.picture.bear();
    if (!b || k.detail != key.detail || b->little != want->little || b->pose != want->pose ||
        entry.image.id() == 0) {
      return;
    }
    const int apart = std::abs(int(b->frame) - int(want->frame));
    const int distance =
        100 * std::abs(int(b->level) - int(want->level)) + std::min(apart, frames - apart);
    if (!best || distance < best_distance) best = k, best_distance = distance;
  });
  return best;
}

}  // namespace

PictureCache::Entry entry_of(Platform& platform, const pictures::Key& key, const pictures::Cut& cut,
                             double cache_scale, pictures::Shelf& shelf, double now) {
  const pictures::RenderSize size = render_size(key.detail, cache_scale);
  platform.keep(pictures::kept_name(key.picture, size), shelf.put(key, cut, now));
  return image_of(platform, cut);
}

PictureCache::Entry make_entry(Platform& platform, const pictures::Key& key, double cache_scale,
                               pictures::Shelf& shelf, double now,
                               std::vector<std::uint8_t>& canvas) {
  std::optional<pictures::Cut> shelved = shelf.find(key, now);
  if (!shelved) {
    const pictures::RenderSize size = render_size(key.detail, cache_scale);
    // An earlier run may have rendered this picture at this size already; what it kept is
    // checked, and rendered again when damaged.
    const std::string name = pictures::kept_name(key.picture, size);
    if (const auto kept = platform.read_kept(name)) {
      shelved = shelf.take(key, *kept, size, now);
      if (!shelved) platform.forget_kept(name);
    }
    if (!shelved) {
      pen::Pixels whole = pictures::render(key.picture, size, std::move(canvas));
      shelved = pictures::cut(whole);
      canvas = std::move(whole.rgba);
      platform.keep(name, shelf.put(key, *shelved, now));
    }
  }
  return image_of(platform, *shelved);
}

void sweep(PictureCache& pictures, PictureCache& parked, std::size_t parked_budget, double now) {
  std::vector<std::pair<double, pictures::Key>> stale;
  pictures.drop_if([&](const pictures::Key& key, const PictureCache::Entry& entry) {
    const double limit = key.detail == 3 ? 0.9 : 2.7;
    if (!(now - entry.last_used < limit)) stale.emplace_back(entry.last_used, key);
    return false;
  });
  // Parked least recently used first, so that the budget lets those go first (an age that is not
  // a number counts as the oldest).
  const auto when = [](double t) {
    return std::isnan(t) ? -std::numeric_limits<double>::infinity() : t;
  };
  std::stable_sort(stale.begin(), stale.end(),
                   [&](const auto& a, const auto& b) { return when(a.first) < when(b.first); });
  for (const auto& [last_used, key] : stale) {
    std::optional<PictureCache::Entry> entry = pictures.take(key);
    parked.get(key, last_used, [&](const pictures::Key&) { return std::move(*entry); });
  }
  if (parked_budget == 0) {
    parked.clear();
  } else {
    parked.trim(parked_budget);
  }
}

Glass::Glass(Platform& platform, const Rect& frame)
    : platform_(&platform), window_(platform, platform.create_overlay(frame)) {
  platform.begin_changes();
  shade_ = platform.create_layer(window_.id(), LayerKind::Shade);
  stage_ = platform.create_layer(window_.id(), LayerKind::Stage);
  veil_ = platform.create_layer(window_.id(), LayerKind::Veil);
  platform.commit_changes();
}

void Glass::show(const Rect& frame) {
  platform_->set_window_frame(window_.id(), frame);
  const Rect whole{0, 0, frame.width, frame.height};
  platform_->begin_changes();
  for (LayerId layer : {shade_, stage_, veil_}) platform_->set_layer_frame(layer, whole);
  platform_->commit_changes();
  if (!shown_) {
    platform_->order_front(window_.id());
    shown_ = true;
  }
}

void Glass::hide() {
  if (shown_) {
    platform_->order_out(window_.id());
    shown_ = false;
  }
  set_level(WindowLevel::Floating);
  platform_->begin_changes();
  for (const SpriteLayer& layer : layers_) platform_->remove_layer(layer.id);
  layers_.clear();
  platform_->set_layer_opacity(shade_, 0);
  platform_->set_layer_opacity(veil_, 0);
  platform_->commit_changes();
}

void Glass::darken(double darkness) {
  set_level(darkness > 0 ? WindowLevel::ScreenSaver : WindowLevel::Floating);
  const night::Shades s = night::shades(darkness);
  platform_->begin_changes();
  platform_->set_layer_opacity(shade_, s.shade);
  platform_->set_layer_opacity(veil_, s.veil);
  platform_->commit_changes();
}

void Glass::set_level(WindowLevel level) {
  if (level == level_) return;
  platform_->set_window_level(window_.id(), level);
  level_ = level;
}

void Glass::draw(std::span<const stage::Sprite> sprites, PictureCache& pictures,
                 PictureCache& parked, pictures::Shelf& shelf, double cache_scale,
                 double backing_scale, double now, Ahead* ahead) {
  const Rect frame = platform_->window_frame(window_.id());
  platform_->begin_changes();
  while (layers_.size() < sprites.size()) {
    layers_.push_back({platform_->create_layer(window_.id(), LayerKind::Sprite), std::nullopt});
  }
  const double u = cache_scale / backing_scale;  // points per design unit
  // A screen can keep its pixels per unit while its points per unit change (a new resolution at
  // a new backing scale): every layer then needs new bounds, even for the same picture.
  if (!sprites.empty() && u != points_per_unit_) {
    for (SpriteLayer& layer : layers_) layer.showing.reset();
    points_per_unit_ = u;
  }
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    SpriteLayer& layer = layers_[i];
    if (i >= sprites.size()) {
      platform_->set_layer_hidden(layer.id, true);
      continue;
    }
    const stage::Sprite& sprite = sprites[i];
    pictures::Key key{sprite.picture, detail_for(sprite.scale_y)};
    if (ahead && ahead->on() && !pictures.find(key) && !parked.find(key) && !shelf.holds(key)) {
      // Shown for this frame only, while the picture itself is on its way.
      const std::optional<pictures::Key> stand_in = nearest(pictures, key);
      if (stand_in && ahead->stand_in(key)) key = *stand_in;
    }
    const PictureCache::Entry& entry = pictures.get(key, now, [&](const pictures::Key& k) {
      if (std::optional<PictureCache::Entry> waiting = parked.take(k)) return std::move(*waiting);
      if (ahead) {
        if (std::optional<pictures::Cut> drawn = ahead->take(k)) {
          return entry_of(*platform_, k, *drawn, cache_scale, shelf, now);
        }
      }
      return make_entry(*platform_, k, cache_scale, shelf, now, canvas_);
    });
    if (entry.image.id() == 0) {
      // The desktop had no room for the image: the picture is left out of this frame and asked
      // for again at the next.
      platform_->set_layer_hidden(layer.id, true);
      pictures.take(key);
      layer.showing.reset();
      continue;
    }
    // A picture swept or emptied out of the cache comes back as a new image, which the layer
    // must take up even though the picture is the same.
    if (layer.showing != key || layer.image != entry.image.id()) {
      const pictures::Box box = pictures::box_of(sprite.picture);
      const pictures::Crop& crop = entry.crop;
      platform_->set_layer_contents(layer.id, entry.image.id());
      platform_->set_layer_bounds(layer.id,
                                  {u * box.width * crop.width, u * box.height * crop.height});
      // The anchor is given from the bottom left, the crop from the top left.
      platform_->set_layer_anchor(layer.id, {(box.anchor_x - crop.x) / crop.width,
                                             1 - (box.anchor_y - crop.y) / crop.height});
      layer.showing = key;
      layer.image = entry.image.id();
    }
    const double theta = sprite.angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    platform_->set_layer_transform(layer.id, {sprite.scale_x * c, sprite.scale_x * s,
                                              -sprite.scale_y * s, sprite.scale_y * c, 0, 0});
    platform_->set_layer_position(layer.id, {sprite.x - frame.x, sprite.y - frame.y});
    platform_->set_layer_opacity(layer.id, static_cast<float>(sprite.alpha));
    platform_->set_layer_hidden(layer.id, false);
  }
  platform_->commit_changes();
}

}  // namespace shell
