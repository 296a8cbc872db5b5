// The overlay windows, their layers and the images: the shell's layer tree is kept as plain
// records and turned into one scene per window whenever the shell commits its changes.

#include <algorithm>
#include <cmath>

#include "linux/linux_platform.hpp"

namespace linux_desktop {

// Keeps a record per window and per layer and turns them into scenes for the overlays. The setters
// look the id up, ignore one they don't know, store the new value and call `changed`, which marks
// the window dirty. Between `begin_changes` and `commit_changes` the marks only gather; the commit
// then builds one scene for each dirty window and hands it to that window's overlay. An id in
// `dirty_` must therefore still be in `windows_`.
shell::WindowId X11Platform::create_overlay(const shell::Rect& frame) {
  const shell::WindowId id = next_window_++;
  Glass& glass = windows_[id];
  glass.frame = frame;
  glass.overlay =
      std::make_unique<Overlay>(gdk_display_get_default_screen(gdk_),
                                root_from_shell(origin(), frame), origin().scale, images_);
  // The overlay gets the address of the shared member, which is refreshed before an overlay is
  // shown or given a new scene.
  glass.overlay->set_ceiling(&cover_window_);
  // Comes last: outside a batch it commits at once and reaches through `glass.overlay`, which must
  // exist by then.
  changed(id);
  return id;
}

void X11Platform::destroy_window(shell::WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  layers_.drop_window(window);
  // A window changed and then destroyed within one batch would otherwise stay marked, and the
  // commit's `windows_.at` would throw.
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
  // NaN passes through `clamp` unchanged, so it is caught first. Anything not finite becomes 0,
  // even +infinity, while 1.7 becomes 1.
  it->second.alpha = std::isfinite(alpha) ? static_cast<float>(std::clamp(alpha, 0.0, 1.0)) : 0.f;
  changed(window);
}

void X11Platform::set_window_fill(shell::WindowId window, shell::WindowFill fill) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.fill = fill;
  changed(window);
}

// A flag, not a count: batches don't nest, and the first commit ends them all.
void X11Platform::begin_changes() { changing_ = true; }

void X11Platform::commit_changes() {
  changing_ = false;
  if (dirty_.empty()) return;
  // Once a frame: images the server refused since are left out of it.
  if (images_.check()) note(images_.problem());
  cover_window_ = cover();
  for (const shell::WindowId id : dirty_) {
    const Glass& glass = windows_.at(id);
    glass.overlay->set_scene(scene_of(id, glass));
  }
  dirty_.clear();
}

// Outside a batch of changes every change shows at once.
void X11Platform::changed(shell::WindowId window) {
  dirty_.insert(window);
  if (!changing_) commit_changes();
}

// Only the frame's size goes into the scene; its position reaches the overlay through `move`.
Scene X11Platform::scene_of(shell::WindowId id, const Glass& glass) const {
  Scene base;
  base.size = {glass.frame.width, glass.frame.height};
  base.alpha = glass.alpha;
  base.fill = glass.fill;
  return layers_.scene(id, base, images_);
}

shell::LayerId X11Platform::create_layer(shell::WindowId window, shell::LayerKind kind) {
  // Refusing an unknown window keeps `changed` from marking an id that `windows_` lacks. Layer ids
  // start at 1, so 0 can mean none.
  if (!windows_.contains(window)) return 0;
  const shell::LayerId id = layers_.add(window, kind);
  changed(window);
  return id;
}

void X11Platform::remove_layer(shell::LayerId id) {
  if (const shell::WindowId window = layers_.remove(id)) changed(window);
}

void X11Platform::set_layer_frame(shell::LayerId id, const shell::Rect& frame) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sheet.frame = frame, changed(l->window);
}

void X11Platform::set_layer_opacity(shell::LayerId id, float opacity) {
  if (LayerTree::Layer* l = layers_.find(id)) {
    // The layer's kind is not checked: both records take the value, and the scene uses the one
    // that fits.
    l->sheet.opacity = opacity;
    l->sprite.opacity = opacity;
    changed(l->window);
  }
}

void X11Platform::set_layer_contents(shell::LayerId id, shell::ImageId image) {
  // Only the id is stored; the image's size is looked up when the scene is built.
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.image = image, changed(l->window);
}

void X11Platform::set_layer_bounds(shell::LayerId id, shell::Size size) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.bounds = size, changed(l->window);
}

void X11Platform::set_layer_anchor(shell::LayerId id, shell::Point anchor) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.anchor = anchor, changed(l->window);
}

void X11Platform::set_layer_transform(shell::LayerId id, const shell::Affine& transform) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.transform = transform, changed(l->window);
}

void X11Platform::set_layer_position(shell::LayerId id, shell::Point position) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.position = position, changed(l->window);
}

void X11Platform::set_layer_hidden(shell::LayerId id, bool hidden) {
  if (LayerTree::Layer* l = layers_.find(id)) l->sprite.hidden = hidden, changed(l->window);
}

shell::ImageId X11Platform::create_image(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba) {
  return images_.add(width, height, rgba);
}

// Marks no window dirty, so scenes already handed over are not rebuilt until their window next
// changes.
void X11Platform::release_image(shell::ImageId image) { images_.release(image); }

}  // namespace linux_desktop
