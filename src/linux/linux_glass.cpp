// The overlay windows, their layers and the images: the shell's layer tree is kept as plain
// records and turned into one scene per window whenever the shell commits its changes.

#include <algorithm>
#include <cmath>

#include "linux/linux_platform.hpp"

namespace linux_desktop {

shell::WindowId X11Platform::create_overlay(const shell::Rect& frame) {
  const shell::WindowId id = next_window_++;
  Glass& glass = windows_[id];
  glass.frame = frame;
  glass.overlay =
      std::make_unique<Overlay>(gdk_display_get_default_screen(gdk_),
                                root_from_shell(origin(), frame), origin().scale, images_);
  glass.overlay->set_ceiling(&cover_window_);
  changed(id);
  return id;
}

void X11Platform::destroy_window(shell::WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  for (const shell::LayerId id : it->second.layers) layers_.erase(id);
  dirty_.erase(window);
  windows_.erase(it);
}

void X11Platform::set_window_frame(shell::WindowId window, const shell::Rect& frame) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.frame = frame;
  it->second.overlay->move(root_from_shell(origin(), frame), origin().scale);
  changed(window);
}

shell::Rect X11Platform::window_frame(shell::WindowId window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? shell::Rect{} : it->second.frame;
}

void X11Platform::order_front(shell::WindowId window) {
  cover_window_ = cover();
  if (const auto it = windows_.find(window); it != windows_.end()) it->second.overlay->show();
}

void X11Platform::order_out(shell::WindowId window) {
  if (const auto it = windows_.find(window); it != windows_.end()) it->second.overlay->hide();
}

void X11Platform::set_window_level(shell::WindowId window, shell::WindowLevel level) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.overlay->set_topmost(level == shell::WindowLevel::ScreenSaver);
  changed(window);
}

void X11Platform::set_window_alpha(shell::WindowId window, double alpha) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.alpha = std::isfinite(alpha) ? static_cast<float>(std::clamp(alpha, 0.0, 1.0)) : 0.f;
  changed(window);
}

void X11Platform::set_window_fill(shell::WindowId window, shell::WindowFill fill) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.fill = fill;
  changed(window);
}

void X11Platform::begin_changes() { changing_ = true; }

void X11Platform::commit_changes() {
  changing_ = false;
  if (!dirty_.empty()) cover_window_ = cover();
  for (const shell::WindowId id : dirty_) {
    const Glass& glass = windows_.at(id);
    glass.overlay->set_scene(scene_of(glass));
  }
  dirty_.clear();
}

// Outside a batch of changes every change shows at once.
void X11Platform::changed(shell::WindowId window) {
  dirty_.insert(window);
  if (!changing_) commit_changes();
}

Scene X11Platform::scene_of(const Glass& glass) const {
  Scene scene;
  scene.size = {glass.frame.width, glass.frame.height};
  scene.alpha = glass.alpha;
  scene.fill = glass.fill;
  for (const shell::LayerId id : glass.layers) {
    const Layer& layer = layers_.at(id);
    switch (layer.kind) {
      case shell::LayerKind::Shade:
        scene.shade = layer.sheet;
        break;
      case shell::LayerKind::Veil:
        scene.veil = layer.sheet;
        break;
      case shell::LayerKind::Stage:
        break;  // it only holds the sprites
      case shell::LayerKind::Sprite: {
        Sprite sprite = layer.sprite;
        sprite.image_width = images_.width(sprite.image);
        sprite.image_height = images_.height(sprite.image);
        scene.sprites.push_back(sprite);
        break;
      }
    }
  }
  return scene;
}

X11Platform::Layer* X11Platform::layer(shell::LayerId id) {
  const auto it = layers_.find(id);
  return it == layers_.end() ? nullptr : &it->second;
}

shell::LayerId X11Platform::create_layer(shell::WindowId window, shell::LayerKind kind) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return 0;
  const shell::LayerId id = next_layer_++;
  Layer& made = layers_[id];
  made.window = window;
  made.kind = kind;
  made.sprite.layer = id;
  it->second.layers.push_back(id);
  changed(window);
  return id;
}

void X11Platform::remove_layer(shell::LayerId id) {
  const Layer* l = layer(id);
  if (!l) return;
  const shell::WindowId window = l->window;
  std::erase(windows_.at(window).layers, id);
  layers_.erase(id);
  changed(window);
}

void X11Platform::set_layer_frame(shell::LayerId id, const shell::Rect& frame) {
  if (Layer* l = layer(id)) l->sheet.frame = frame, changed(l->window);
}

void X11Platform::set_layer_opacity(shell::LayerId id, float opacity) {
  if (Layer* l = layer(id)) {
    l->sheet.opacity = opacity;
    l->sprite.opacity = opacity;
    changed(l->window);
  }
}

void X11Platform::set_layer_contents(shell::LayerId id, shell::ImageId image) {
  if (Layer* l = layer(id)) l->sprite.image = image, changed(l->window);
}

void X11Platform::set_layer_bounds(shell::LayerId id, shell::Size size) {
  if (Layer* l = layer(id)) l->sprite.bounds = size, changed(l->window);
}

void X11Platform::set_layer_anchor(shell::LayerId id, shell::Point anchor) {
  if (Layer* l = layer(id)) l->sprite.anchor = anchor, changed(l->window);
}

void X11Platform::set_layer_transform(shell::LayerId id, const shell::Affine& transform) {
  if (Layer* l = layer(id)) l->sprite.transform = transform, changed(l->window);
}

void X11Platform::set_layer_position(shell::LayerId id, shell::Point position) {
  if (Layer* l = layer(id)) l->sprite.position = position, changed(l->window);
}

void X11Platform::set_layer_hidden(shell::LayerId id, bool hidden) {
  if (Layer* l = layer(id)) l->sprite.hidden = hidden, changed(l->window);
}

shell::ImageId X11Platform::create_image(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba) {
  const shell::ImageId id = images_.add(width, height, rgba);
  if (id == 0 && !images_.problem().empty()) note(images_.problem());
  return id;
}

void X11Platform::release_image(shell::ImageId image) { images_.release(image); }

}  // namespace linux_desktop
