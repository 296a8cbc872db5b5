#pragma once
// The overlay windows' layers as plain records: which window each layer belongs to, its kind and
// what the shell last set on it, turned into one scene per window when the shell commits. Any
// backend that composites its windows itself keeps its layers here.

#include <unordered_map>
#include <vector>

#include "linux/linux_paint.hpp"
#include "linux/linux_scene.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

class LayerTree {
 public:
  struct Layer {
    shell::WindowId window = 0;
    shell::LayerKind kind = shell::LayerKind::Sprite;
    Sprite sprite;  // a sprite layer's state
    Sheet sheet;    // a full-window layer's frame and opacity
  };

  // A new layer of `kind` in `window`, in front of the window's others.
  shell::LayerId add(shell::WindowId window, shell::LayerKind kind);
  // Takes the layer out; the window it was in, or 0 for an unknown layer.
  shell::WindowId remove(shell::LayerId layer);
  // Forgets every layer of `window`.
  void drop_window(shell::WindowId window);
  // The layer to change; null for an unknown one.
  Layer* find(shell::LayerId layer);
  // `base` (the window's size, opacity and fill) with the window's sheets and its sprites back
  // to front, each sprite with its image's size from `images`.
  Scene scene(shell::WindowId window, Scene base, const Images& images) const;

 private:
  std::unordered_map<shell::LayerId, Layer> layers_;
  std::unordered_map<shell::WindowId, std::vector<shell::LayerId>> order_;  // as they were made
  shell::LayerId next_ = 1;
};

}  // namespace linux_desktop
