/*
 * Keeps layers in two tables, one by id and one listing each window's ids in drawing order. Adding
 * and removing change both together, because building a scene looks up each listed id and would
 * throw on one without a record.
 */
#include "linux/layer_tree.hpp"

#include <algorithm>

namespace linux_desktop {

shell::LayerId LayerTree::add(shell::WindowId window, shell::LayerKind kind) {
  // Ids count up from 1, which leaves 0 free as the answer for an unknown layer.
  const shell::LayerId id = next_++;
  Layer& made = layers_[id];
  made.window = window;
  made.kind = kind;
  made.sprite.layer = id;
  order_[window].push_back(id);
  return id;
}

shell::WindowId LayerTree::remove(shell::LayerId layer) {
  const auto it = layers_.find(layer);
  if (it == layers_.end()) return 0;
  const shell::WindowId window = it->second.window;
  std::erase(order_[window], layer);
  layers_.erase(it);
  return window;
}

void LayerTree::drop_window(shell::WindowId window) {
  const auto it = order_.find(window);
  if (it == order_.end()) return;
  for (const shell::LayerId id : it->second) layers_.erase(id);
  order_.erase(it);
}

// The pointer survives later additions, but not the removal of its layer or window.
LayerTree::Layer* LayerTree::find(shell::LayerId layer) {
  const auto it = layers_.find(layer);
  return it == layers_.end() ? nullptr : &it->second;
}

Scene LayerTree::scene(shell::WindowId window, Scene base, const Images& images) const {
  const auto order = order_.find(window);
  if (order == order_.end()) return base;
  for (const shell::LayerId id : order->second) {
    const Layer& layer = layers_.at(id);
    switch (layer.kind) {
      case shell::LayerKind::Shade:
        // With several shades in one window, the last made wins; veils work likewise.
        base.shade = layer.sheet;
        break;
      case shell::LayerKind::Veil:
        base.veil = layer.sheet;
        break;
      case shell::LayerKind::Stage:
        break;  // it only holds the sprites
      case shell::LayerKind::Sprite: {
        // Works on a copy, so the stored sprite keeps its state and sizes are looked up afresh for
        // each scene.
        Sprite sprite = layer.sprite;
        sprite.image_width = images.width(sprite.image);
        sprite.image_height = images.height(sprite.image);
        base.sprites.push_back(sprite);
        break;
      }
    }
  }
  return base;
}

}  // namespace linux_desktop
