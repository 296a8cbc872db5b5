#pragma once
// One overlay window on the X desktop: borderless, transparent where nothing is drawn, never
// taking a click (its input region is empty), above the other windows. It is a plain X window,
// painted at once whenever a new scene arrives: the parts that changed are composited by the X
// server into a copy of the window's pixels kept there, then copied to the window in one step,
// so the compositor never sees a half-drawn frame. While only sprites show, the X window covers
// just the part of its frame around them (`overlay_area`), so that the compositor keeps and
// recomposites a small window, not one the size of the screen; it moves when a sprite leaves
// that part. Without a compositor the window cannot be see-through, so it is then cut to the
// shape of what it shows.

#include <cairo.h>
#include <gdk/gdk.h>

#include <cstdint>
#include <vector>

#include "linux/linux_geometry.hpp"
#include "linux/linux_paint.hpp"
#include "linux/linux_scene.hpp"
#include "linux/linux_xtypes.hpp"

struct _XGC;

namespace linux_desktop {

class Overlay {
 public:
  // A window over `frame` (root pixels), `scale` pixels per point, on `screen`'s X display; not
  // shown.
  Overlay(GdkScreen* screen, const PixelRect& frame, double scale, Images& images);
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;
  ~Overlay();

  void move(const PixelRect& frame, double scale);
  void show();
  void hide();
  bool shown() const { return shown_; }
  // Keeps the window above the panels and every other window: raised again at each new scene.
  void set_topmost(bool topmost) { topmost_ = topmost; }
  // The window this one never rises above (a screen locker's), read at each raise; 0 for none.
  void set_ceiling(const XWindow* ceiling) { ceiling_ = ceiling; }
  XWindow xid() const { return window_; }
  // Takes a new scene and paints the parts that changed.
  void set_scene(Scene scene);

 private:
  static GdkFilterReturn on_event(GdkXEvent* event, GdkEvent*, gpointer self);
  static void on_composited_changed(GdkScreen* screen, gpointer self);
  void update_shape();
  // Cut while the window is shaped: nothing blends its edges with the desktop then.
  Edges edges() const { return shaped_ ? Edges::Cut : Edges::Blended; }
  // Puts the window on top, or just under the ceiling when there is one.
  void raise();
  void set_opacity(float alpha);
  // Paints `boxes` (window points) of the scene into the server's copy and shows them.
  void present(const std::vector<Box>& boxes);
  // Makes the X window cover `area` (window points) of the frame; true when it moved or changed
  // size, so that all it shows must be painted again.
  bool cover(const Box& area);
  // Puts the X window on the part of the frame it covers.
  void place();
  // The server's copy of the window's pixels, made when the window is shown. The server's
  // answer is read later (`check_back`): until then the copy is used as if made.
  void make_back();
  // Reads, without waiting, the server's answer to the copy: refused (short of memory), it goes
  // and the window is painted directly; true then, as all it shows must be painted again.
  bool check_back();
  void drop_back();
  // A drawing surface on `drawable` (the window or its copy) in window points.
  cairo_surface_t* surface(unsigned long drawable) const;
  // A box of window points as window pixels, rounded out and kept inside the window.
  PixelRect pixels(const Box& box) const;
  // A box of window points as pixels of the X window, rounded out and kept inside it.
  PixelRect own_pixels(const Box& box) const;

  Images& images_;
  GdkScreen* screen_ = nullptr;
  XDisplay* x_ = nullptr;
  XWindow window_ = 0;
  void* visual_ = nullptr;  // Xlib's Visual*, an unnamed struct that cannot be declared here
  int depth_ = 0;
  unsigned long colormap_ = 0;  // an XID
  bool own_colormap_ = false;
  XAtom opacity_ = 0;
  unsigned long back_ = 0;          // the Pixmap holding the window's pixels while it is shown
  unsigned long back_picture_ = 0;  // its XRender picture, when the images are on the server
  cairo_surface_t* back_surface_ = nullptr;
  std::vector<std::uint32_t> back_requests_;  // that made them, while not answered
  _XGC* gc_ = nullptr;
  gulong composited_handler_ = 0;
  PixelRect frame_;
  double scale_ = 1;
  Box area_;        // the part of the frame the X window covers, in window points
  PixelRect part_;  // the same in window pixels: the X window's place in the frame
  Scene scene_;
  std::vector<Box> shape_;  // the shape set while there is no compositor, in window pixels
  PixelRect shape_part_;    // where the X window was when it was set
  bool shaped_ = false;
  bool shown_ = false;
  bool topmost_ = false;
  const XWindow* ceiling_ = nullptr;
};

}  // namespace linux_desktop
