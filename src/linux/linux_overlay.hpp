#pragma once
// One overlay window on the X desktop: borderless, transparent where nothing is drawn, never
// taking a click (its input region is empty), above the other windows. It paints its scene
// itself and, when a new scene arrives, sends only the parts that changed. Without a compositor
// the window cannot be see-through, so it is then cut to the shape of what it shows.

#include <gtk/gtk.h>

#include <vector>

#include "linux/linux_paint.hpp"
#include "linux/linux_scene.hpp"

namespace linux_desktop {

class Overlay {
 public:
  // A window over `frame`, given in the desktop's logical pixels (the GTK coordinates); not shown.
  Overlay(GdkScreen* screen, const GdkRectangle& frame, Images& images);
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  ~Overlay();

  void move(const GdkRectangle& frame);
  void show();
  void hide();
  bool shown() const { return shown_; }
  // Keeps the window above the panels and every other window: raised again at each new scene.
  void set_topmost(bool topmost) { topmost_ = topmost; }
  // Takes a new scene and has the changed parts painted at the next frame.
  void set_scene(Scene scene);

 private:
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void on_composited_changed(GdkScreen* screen, gpointer self);
  void update_shape();

  Images& images_;
  GtkWidget* window_ = nullptr;
  GdkScreen* screen_ = nullptr;
  gulong composited_handler_ = 0;
  Scene scene_;
  std::vector<Box> shape_;  // the shape set while there is no compositor
  bool shaped_ = false;
  bool shown_ = false;
  bool topmost_ = false;
};

}  // namespace linux_desktop
