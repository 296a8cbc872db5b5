#include "linux/linux_overlay.hpp"

#include <utility>

namespace linux_desktop {

namespace {

cairo_region_t* region_of(const std::vector<Box>& boxes) {
  cairo_region_t* region = cairo_region_create();
  for (const Box& b : boxes) {
    const cairo_rectangle_int_t r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    cairo_region_union_rectangle(region, &r);
  }
  return region;
}

}  // namespace

Overlay::Overlay(GdkScreen* screen, const GdkRectangle& frame, Images& images)
    : images_(images), screen_(screen) {
  window_ = gtk_window_new(GTK_WINDOW_POPUP);
  g_object_ref_sink(window_);
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_screen(w, screen);
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);
  gtk_widget_set_app_paintable(window_, TRUE);
  gtk_window_set_accept_focus(w, FALSE);
  gtk_window_set_focus_on_map(w, FALSE);
  gtk_window_set_decorated(w, FALSE);
  gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
  gtk_window_set_title(w, "borv-awake overlay");
  g_signal_connect(window_, "draw", G_CALLBACK(on_draw), this);
  composited_handler_ =
      g_signal_connect(screen, "composited-changed", G_CALLBACK(on_composited_changed), this);
  move(frame);
  gtk_widget_realize(window_);
  // Clicks, scrolls and the pointer pass through to the windows below.
  cairo_region_t* nothing = cairo_region_create();
  gtk_widget_input_shape_combine_region(window_, nothing);
  cairo_region_destroy(nothing);
  update_shape();
}

Overlay::~Overlay() {
  g_signal_handler_disconnect(screen_, composited_handler_);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void Overlay::move(const GdkRectangle& frame) {
  gtk_window_move(GTK_WINDOW(window_), frame.x, frame.y);
  gtk_window_resize(GTK_WINDOW(window_), std::max(frame.width, 1), std::max(frame.height, 1));
}

void Overlay::show() {
  if (!shown_) {
    gtk_widget_show(window_);
    shown_ = true;
  }
  gdk_window_raise(gtk_widget_get_window(window_));
}

void Overlay::hide() {
  if (shown_) {
    gtk_widget_hide(window_);
    shown_ = false;
  }
}

void Overlay::set_scene(Scene scene) {
  const std::vector<Box> changed = damage(scene_, scene);
  // The compositor fades the whole window by its opacity property; without one the shape does.
  if (scene.alpha != scene_.alpha) gtk_widget_set_opacity(window_, scene.alpha);
  scene_ = std::move(scene);
  update_shape();
  if (!changed.empty() && shown_) {
    cairo_region_t* region = region_of(changed);
    gdk_window_invalidate_region(gtk_widget_get_window(window_), region, FALSE);
    cairo_region_destroy(region);
  }
  if (topmost_ && shown_) gdk_window_raise(gtk_widget_get_window(window_));
}

void Overlay::update_shape() {
  if (gdk_screen_is_composited(screen_)) {
    if (shaped_) gtk_widget_shape_combine_region(window_, nullptr);
    shaped_ = false;
    return;
  }
  // The shape is set here, never while painting: a shape set in the draw handler is lost.
  std::vector<Box> shape =
      opaque_shape(scene_, [this](shell::ImageId id) { return images_.mask(id); });
  if (shaped_ && shape == shape_) return;
  cairo_region_t* region = region_of(shape);
  gtk_widget_shape_combine_region(window_, region);
  cairo_region_destroy(region);
  shape_ = std::move(shape);
  shaped_ = true;
}

gboolean Overlay::on_draw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* overlay = static_cast<Overlay*>(self);
  paint(cr, overlay->scene_, overlay->images_);
  return TRUE;
}

void Overlay::on_composited_changed(GdkScreen*, gpointer self) {
  auto* overlay = static_cast<Overlay*>(self);
  overlay->update_shape();
  gtk_widget_queue_draw(overlay->window_);
}

}  // namespace linux_desktop
