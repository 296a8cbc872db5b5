// The overlays: one layer surface per overlay window, on the overlay layer of its output, taking
// no input and no keyboard, reserving no room, and covering the part of the output that shows
// something (`overlay_area`). GTK draws it into shared-memory buffers, paced by the
// compositor's frame callbacks; each commit of the shell asks it to paint again only where the
// scene changed.

#include <gtk-layer-shell.h>

#include <algorithm>
#include <cmath>

#include "wayland/wayland_platform.hpp"

namespace wayland_desktop {

using linux_desktop::Box;
using linux_desktop::Scene;

GdkMonitor* WaylandPlatform::monitor_for(const shell::Rect& frame) {
  const std::vector<Screen>& all = read_screens();
  for (const Screen& s : all) {
    if (s.info.frame == frame) return s.monitor;
  }
  const double cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
  for (const Screen& s : all) {
    const shell::Rect& f = s.info.frame;
    if (f.x <= cx && cx < f.x + f.width && f.y <= cy && cy < f.y + f.height) return s.monitor;
  }
  return all.empty() ? nullptr : all.front().monitor;
}

void WaylandPlatform::place(Glass& glass) {
  GtkWindow* window = GTK_WINDOW(glass.window);
  GdkMonitor* monitor = monitor_for(glass.frame);
  if (monitor != glass.monitor) {
    glass.monitor = monitor;
    gtk_layer_set_monitor(window, monitor);
  }
}

void WaylandPlatform::cover(Glass& glass, const Box& area) {
  GtkWindow* window = GTK_WINDOW(glass.window);
  // Placed by its margins from the output's top left corner.
  gtk_layer_set_margin(window, GTK_LAYER_SHELL_EDGE_LEFT, area.x0);
  gtk_layer_set_margin(window, GTK_LAYER_SHELL_EDGE_TOP, area.y0);
  // The layer surface takes the window's requested size; a smaller one needs the request
  // lowered and the window resized.
  gtk_widget_set_size_request(glass.window, area.x1 - area.x0, area.y1 - area.y0);
  gtk_window_resize(window, area.x1 - area.x0, area.y1 - area.y0);
  glass.area = area;
  gtk_widget_queue_draw(glass.window);
}

shell::WindowId WaylandPlatform::create_overlay(const shell::Rect& frame) {
  const shell::WindowId id = next_window_++;
  Glass& glass = windows_[id];
  glass.frame = frame;
  glass.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(glass.window);
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, "borv-awake");
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  // Over panels too, and moving nothing aside.
  gtk_layer_set_exclusive_zone(window, -1);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  gtk_widget_set_app_paintable(glass.window, TRUE);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(glass.window))) {
    gtk_widget_set_visual(glass.window, rgba);
  }
  // Every click and touch goes to what is below.
  cairo_region_t* nothing = cairo_region_create();
  gtk_widget_input_shape_combine_region(glass.window, nothing);
  cairo_region_destroy(nothing);
  g_signal_connect(glass.window, "draw", G_CALLBACK(on_draw), this);
  place(glass);
  glass.shown.size = {frame.width, frame.height};
  cover(glass, linux_desktop::overlay_area(glass.shown, {}));
  return id;
}

void WaylandPlatform::destroy_window(shell::WindowId window) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  layers_.drop_window(window);
  dirty_.erase(window);
  gtk_widget_destroy(it->second.window);
  windows_.erase(it);
}

void WaylandPlatform::set_window_frame(shell::WindowId window, const shell::Rect& frame) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.frame = frame;
  place(it->second);
  changed(window);
}

shell::Rect WaylandPlatform::window_frame(shell::WindowId window) {
  const auto it = windows_.find(window);
  return it == windows_.end() ? shell::Rect{} : it->second.frame;
}

void WaylandPlatform::order_front(shell::WindowId window) {
  if (const auto it = windows_.find(window); it != windows_.end()) {
    gtk_widget_show(it->second.window);
  }
}

void WaylandPlatform::order_out(shell::WindowId window) {
  if (const auto it = windows_.find(window); it != windows_.end()) {
    gtk_widget_hide(it->second.window);
  }
}

void WaylandPlatform::set_window_alpha(shell::WindowId window, double alpha) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.alpha = std::isfinite(alpha) ? static_cast<float>(std::clamp(alpha, 0.0, 1.0)) : 0.f;
  changed(window);
}

void WaylandPlatform::set_window_fill(shell::WindowId window, shell::WindowFill fill) {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  it->second.fill = fill;
  changed(window);
}

void WaylandPlatform::commit_changes() {
  changing_ = false;
  for (const shell::WindowId id : dirty_) {
    Glass& glass = windows_.at(id);
    Scene base;
    base.size = {glass.frame.width, glass.frame.height};
    base.alpha = glass.alpha;
    base.fill = glass.fill;
    Scene next = layers_.scene(id, base, images_);
    // Wayland has no window opacity a program may set: the alpha is painted, so a change of it
    // repaints the window.
    std::vector<Box> boxes = next.alpha == glass.shown.alpha
                                 ? linux_desktop::damage(glass.shown, next)
                                 : std::vector<Box>{linux_desktop::whole(next)};
    const Box area = linux_desktop::overlay_area(next, glass.area);
    glass.shown = std::move(next);
    if (area != glass.area) {
      cover(glass, area);
      continue;
    }
    for (const Box& b : boxes) {
      const Box in{std::max(b.x0, area.x0) - area.x0, std::max(b.y0, area.y0) - area.y0,
                   std::min(b.x1, area.x1) - area.x0, std::min(b.y1, area.y1) - area.y0};
      if (!in.empty()) {
        gtk_widget_queue_draw_area(glass.window, in.x0, in.y0, in.x1 - in.x0, in.y1 - in.y0);
      }
    }
  }
  dirty_.clear();
}

// Outside a batch of changes every change shows at once.
void WaylandPlatform::changed(shell::WindowId window) {
  dirty_.insert(window);
  if (!changing_) commit_changes();
}

gboolean WaylandPlatform::on_draw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  auto* platform = static_cast<WaylandPlatform*>(self);
  const auto it = std::ranges::find_if(
      platform->windows_, [&](const auto& entry) { return entry.second.window == widget; });
  if (it == platform->windows_.end()) return TRUE;
  const Scene& scene = it->second.shown;
  // The scene is laid out on the whole output; the surface shows its own part of it.
  cairo_translate(cr, -it->second.area.x0, -it->second.area.y0);
  if (scene.alpha >= 1) {
    linux_desktop::paint(cr, scene, platform->images_);
    return TRUE;
  }
  // The window's opacity over the clear background, painted since no compositor blends it.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_push_group(cr);
  linux_desktop::paint(cr, scene, platform->images_);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, scene.alpha);
  return TRUE;
}

// --- Layers and images ---------------------------------------------------------------------------

shell::LayerId WaylandPlatform::create_layer(shell::WindowId window, shell::LayerKind kind) {
  if (!windows_.contains(window)) return 0;
  const shell::LayerId id = layers_.add(window, kind);
  changed(window);
  return id;
}

void WaylandPlatform::remove_layer(shell::LayerId id) {
  if (const shell::WindowId window = layers_.remove(id)) changed(window);
}

void WaylandPlatform::set_layer_frame(shell::LayerId id, const shell::Rect& frame) {
  if (auto* l = layers_.find(id)) l->sheet.frame = frame, changed(l->window);
}

void WaylandPlatform::set_layer_opacity(shell::LayerId id, float opacity) {
  if (auto* l = layers_.find(id)) {
    l->sheet.opacity = opacity;
    l->sprite.opacity = opacity;
    changed(l->window);
  }
}

void WaylandPlatform::set_layer_contents(shell::LayerId id, shell::ImageId image) {
  if (auto* l = layers_.find(id)) l->sprite.image = image, changed(l->window);
}

void WaylandPlatform::set_layer_bounds(shell::LayerId id, shell::Size size) {
  if (auto* l = layers_.find(id)) l->sprite.bounds = size, changed(l->window);
}

void WaylandPlatform::set_layer_anchor(shell::LayerId id, shell::Point anchor) {
  if (auto* l = layers_.find(id)) l->sprite.anchor = anchor, changed(l->window);
}

void WaylandPlatform::set_layer_transform(shell::LayerId id, const shell::Affine& transform) {
  if (auto* l = layers_.find(id)) l->sprite.transform = transform, changed(l->window);
}

void WaylandPlatform::set_layer_position(shell::LayerId id, shell::Point position) {
  if (auto* l = layers_.find(id)) l->sprite.position = position, changed(l->window);
}

void WaylandPlatform::set_layer_hidden(shell::LayerId id, bool hidden) {
  if (auto* l = layers_.find(id)) l->sprite.hidden = hidden, changed(l->window);
}

shell::ImageId WaylandPlatform::create_image(std::uint32_t width, std::uint32_t height,
                                             std::span<const std::uint8_t> rgba) {
  const shell::ImageId id = images_.add(width, height, rgba);
  if (id == 0 && !images_.problem().empty()) note(images_.problem());
  return id;
}

void WaylandPlatform::release_image(shell::ImageId image) { images_.release(image); }

}  // namespace wayland_desktop
