/*
 * Creates and drives a click-through window straight through Xlib and XCB, past GDK, which lends
 * its display, event filter and compositor signal. A new scene enters at set_scene, which compares
 * it with the last, moves the window with cover, cuts it with update_shape and hands the boxes to
 * repaint to present. Coordinates pass through three systems: scene points, pixels of the frame
 * (part_) and pixels of the X window itself (own_pixels). The pixel copy lives from show to hide
 * and may be refused late, so painting has a direct path to the window as well.
 */
#include "linux/linux_overlay.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <unistd.h>
#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "linux/answers.hpp"
#include "linux/linux_xprops.hpp"
#include "linux/overlay_area.hpp"

namespace linux_desktop {

namespace {

// Xlib reads format 32 data as an array of longs even where a long has 64 bits, so the value must
// stay an unsigned long; a 32-bit integer here would be read past its end.
void set_cardinal(Display* x, Window w, Atom property, unsigned long value) {
  XChangeProperty(x, w, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

void set_text(Display* x, Window w, const char* name, const char* type, const char* text) {
  XChangeProperty(x, w, atom(x, name), atom(x, type), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text),
                  static_cast<int>(std::strlen(text)));
}

// Boxes without area are left out, so the result can be shorter than the input or empty, which
// present takes as nothing to do.
std::vector<XRectangle> rectangles(const std::vector<PixelRect>& rects) {
  std::vector<XRectangle> out;
  out.reserve(rects.size());
  for (const PixelRect& r : rects) {
    if (r.width <= 0 || r.height <= 0) continue;
    out.push_back({static_cast<short>(r.x), static_cast<short>(r.y),
                   static_cast<unsigned short>(r.width), static_cast<unsigned short>(r.height)});
  }
  return out;
}

}  // namespace

// The area starts as one point, so the window is tiny until a scene comes: at scale 2, part_ is 2
// by 2 pixels. pixels() reads frame_ and scale_, so those must stay declared before part_ in the
// class.
Overlay::Overlay(GdkScreen* screen, const PixelRect& frame, double scale, Images& images)
    : images_(images),
      screen_(screen),
      x_(GDK_DISPLAY_XDISPLAY(gdk_screen_get_display(screen))),
      frame_(frame),
      scale_(scale),
      area_{0, 0, 1, 1},
      part_(pixels(area_)) {
  const int number = gdk_x11_screen_get_screen_number(screen);
  const Window root = RootWindow(x_, number);
  // A visual with an alpha channel lets the compositor blend the window with the desktop. Only
  // RENDER can draw on one: without it the window takes the screen's own visual.
  XVisualInfo info{};
  Visual* visual = nullptr;
  int render_event = 0, render_error = 0;
  const bool render = XRenderQueryExtension(x_, &render_event, &render_error);
  if (render && XMatchVisualInfo(x_, number, 32, TrueColor, &info)) {
    visual = info.visual;
    depth_ = info.depth;
    // A window whose visual is not its parent's needs a colormap made for that visual, or the
    // server refuses it.
    colormap_ = XCreateColormap(x_, root, visual, AllocNone);
    own_colormap_ = true;
  } else {
    visual = DefaultVisual(x_, number);
    depth_ = DefaultDepth(x_, number);
    colormap_ = DefaultColormap(x_, number);
  }
  visual_ = visual;
  XSetWindowAttributes a{};
  a.override_redirect = True;  // placed and stacked by us, not the window manager
  a.background_pixel = 0;      // transparent until painted
  // Without an explicit border pixel the border would be copied from the parent, an error when the
  // depths differ.
  a.border_pixel = 0;
  a.colormap = colormap_;
  a.event_mask = ExposureMask;
  window_ = XCreateWindow(
      x_, root, frame.x + part_.x, frame.y + part_.y,
      static_cast<unsigned>(std::max(part_.width, 1)),
      static_cast<unsigned>(std::max(part_.height, 1)), 0, depth_, InputOutput, visual,
      CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &a);
  const char* title = "borv-awake overlay";
  XStoreName(x_, window_, title);
  set_text(x_, window_, "_NET_WM_NAME", "UTF8_STRING", title);
  XClassHint hint{const_cast<char*>("borv-awake"), const_cast<char*>("borv-awake")};
  XSetClassHint(x_, window_, &hint);
  set_cardinal(x_, window_, atom(x_, "_NET_WM_PID"), static_cast<unsigned long>(getpid()));
  opacity_ = atom(x_, "_NET_WM_WINDOW_OPACITY");
  const Atom notification = atom(x_, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
  XChangeProperty(x_, window_, atom(x_, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&notification), 1);
  // Clicks, scrolls and the pointer pass through to the windows below.
  XShapeCombineRectangles(x_, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XGCValues values{};
  // Otherwise each XCopyArea with this context would send an event back.
  values.graphics_exposures = False;
  gc_ = XCreateGC(x_, window_, GCGraphicsExposures, &values);
  // GDK does not know this window, so the filter is set for the events of the whole application
  // and on_event picks out its own by window id.
  gdk_window_add_filter(nullptr, on_event, this);
  composited_handler_ =
      g_signal_connect(screen, "composited-changed", G_CALLBACK(on_composited_changed), this);
  update_shape();
  XFlush(x_);
}

// The callbacks hold a bare pointer to this object, so they are disconnected before anything they
// use is freed. The colormap is freed only if it was made here; the default one belongs to the
// screen.
Overlay::~Overlay() {
  g_signal_handler_disconnect(screen_, composited_handler_);
  gdk_window_remove_filter(nullptr, on_event, this);
  const ErrorTrap trap(x_);
  drop_back();
  XFreeGC(x_, gc_);
  XDestroyWindow(x_, window_);
  if (own_colormap_) XFreeColormap(x_, colormap_);
  XFlush(x_);
}

// The covered area stays the same in points; its pixels are worked out again, after frame_ and
// scale_ are set because pixels() reads both. A plain move at the same size keeps the painted
// copy.
void Overlay::move(const PixelRect& frame, double scale) {
  // A server short of memory may refuse the window's new size or its pixels; it keeps the
  // last ones then. So throughout.
  const ErrorTrap trap(x_);
  frame_ = frame;
  const bool rescaled = scale != scale_;
  scale_ = scale;
  const PixelRect part = pixels(area_);
  // A new scale counts as a resize even if the part comes out equally large, since the picture in
  // it is drawn at the old scale.
  const bool resized = rescaled || part.width != part_.width || part.height != part_.height;
  part_ = part;
  place();
  if (resized && back_) {
    drop_back();
    make_back();
    present({area_});
  }
  XFlush(x_);
}

// area_ is stored even when the result is false: different boxes can round to the same pixels, as
// widths of 3 and 4 points both give 2 pixels at scale 0.5. After true the caller must call
// make_back, as the copy may be gone, and paint the area again.
bool Overlay::cover(const Box& area) {
  area_ = area;
  const PixelRect part = pixels(area);
  if (part == part_) return false;
  // A window that changes size gets new pixels on the server, and the compositor takes them up
  // anew: the rule keeps that rare. One that only moves keeps its pixels, which are painted
  // again at their new place in the frame.
  if (part.width != part_.width || part.height != part_.height) drop_back();
  part_ = part;
  place();
  return true;
}

// With the frame at root x 1920 and the part at 100, the window goes to 2020. The size is kept at
// 1 or more because X refuses a window without width or height, which an area outside the frame
// would give.
void Overlay::place() {
  XMoveResizeWindow(x_, window_, frame_.x + part_.x, frame_.y + part_.y,
                    static_cast<unsigned>(std::max(part_.width, 1)),
                    static_cast<unsigned>(std::max(part_.height, 1)));
}

void Overlay::show() {
  const ErrorTrap trap(x_);
  if (!shown_) {
    shown_ = true;
    // The copy is made before the window is mapped, and painting comes after, because what is
    // copied to an unmapped window is lost.
    make_back();
    XMapWindow(x_, window_);
    raise();
    present({whole(scene_)});
  } else {
    raise();
  }
  XFlush(x_);
}

void Overlay::raise() {
  if (!ceiling_ || !*ceiling_) {
    XRaiseWindow(x_, window_);
    return;
  }
  // A locker's window can be gone before the server reads this; then the window stays where it
  // is until the next raise.
  ErrorTrap trap(x_);
  XWindowChanges changes{};
  changes.sibling = *ceiling_;
  changes.stack_mode = Below;
  XConfigureWindow(x_, window_, CWSibling | CWStackMode, &changes);
}

// scene_ is kept, so show can paint it again in full.
void Overlay::hide() {
  if (!shown_) return;
  const ErrorTrap trap(x_);
  XUnmapWindow(x_, window_);
  shown_ = false;
  drop_back();  // a hidden window keeps nothing on the server
  XFlush(x_);
}

void Overlay::set_scene(Scene scene) {
  const ErrorTrap trap(x_);
  const bool lost_back = check_back();
  // The damage must be taken while scene_ still holds the old scene.
  const std::vector<Box> changed = damage(scene_, scene);
  // The compositor fades the whole window by its opacity property; without one the shape does.
  if (scene.alpha != scene_.alpha) set_opacity(scene.alpha);
  scene_ = std::move(scene);
  // A compositor that painted between the move and the repaint would show the old picture at
  // the new place for a frame: with the server held, it sees both or neither.
  const Box area = overlay_area(scene_, area_, Follow::Move);
  // The same test as in cover, made beforehand so that the server is held only for a visible move.
  // A shaped window has no compositor to hold off.
  const bool grab = shown_ && !shaped_ && !(pixels(area) == part_);
  if (grab) XGrabServer(x_);
  const bool moved = cover(area);
  // The shape is set relative to part_, so it follows cover.
  update_shape();
  if (shown_) {
    if (moved || lost_back) {
      // Asks for a new copy if check_back or cover dropped the old one, and does nothing if it is
      // still there.
      make_back();
      present({area_});
    } else if (!changed.empty()) {
      present(changed);
    }
    if (topmost_) raise();
  }
  if (grab) XUngrabServer(x_);
  // This also sends the ungrab; left in the buffer, it would keep the server held against other
  // clients.
  XFlush(x_);
}

void Overlay::set_opacity(float alpha) {
  if (alpha >= 1) {
    XDeleteProperty(x_, window_, opacity_);
    return;
  }
  const double a = std::clamp(static_cast<double>(alpha), 0.0, 1.0);
  set_cardinal(x_, window_, opacity_, static_cast<unsigned long>(std::lround(a * 0xFFFFFFFFu)));
}

// The result counts from the frame's top left, not the root's. At scale 1.5, a box from 1 to 3
// gives pixels 1 to 5, so x is 1 and the width 4. A box outside the frame gets width or height 0,
// never a negative one.
PixelRect Overlay::pixels(const Box& box) const {
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x0 * scale_)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.y0 * scale_)));
  const int x1 = std::min(frame_.width, static_cast<int>(std::ceil(box.x1 * scale_)));
  const int y1 = std::min(frame_.height, static_cast<int>(std::ceil(box.y1 * scale_)));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// With the part at x 100 and 50 wide, frame pixels 90 to 120 become x 0 and width 20. A box that
// misses the part gets a zero size, which rectangles() then drops.
PixelRect Overlay::own_pixels(const Box& box) const {
  const PixelRect p = pixels(box);
  const int x0 = std::max(p.x, part_.x), y0 = std::max(p.y, part_.y);
  const int x1 = std::min(p.x + p.width, part_.x + part_.width);
  const int y1 = std::min(p.y + p.height, part_.y + part_.height);
  return {x0 - part_.x, y0 - part_.y, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A new pixmap's contents are undefined, so each caller presents the whole area afterwards. The
// sequence numbers of the requests are kept for check_back. The pixmap takes the window's depth,
// without which XCopyArea between them would fail.
void Overlay::make_back() {
  if (back_ || part_.width <= 0 || part_.height <= 0) return;
  xcb_connection_t* c = XGetXCBConnection(x_);
  back_ = xcb_generate_id(c);
  back_requests_.assign({xcb_create_pixmap_checked(c, static_cast<std::uint8_t>(depth_), back_,
                                                   window_, static_cast<std::uint16_t>(part_.width),
                                                   static_cast<std::uint16_t>(part_.height))
                             .sequence});
  // With the images on the server the copy gets a RENDER picture, otherwise a cairo surface;
  // present chooses its way of painting by which one exists.
  if (images_.on_server()) {
    if (XRenderPictFormat* format = XRenderFindVisualFormat(x_, static_cast<Visual*>(visual_))) {
      back_picture_ = xcb_generate_id(c);
      back_requests_.push_back(
          xcb_render_create_picture_checked(
              c, back_picture_, back_, static_cast<xcb_render_pictformat_t>(format->id), 0, nullptr)
              .sequence);
      return;
    }
  }
  back_surface_ = surface(back_);
}

bool Overlay::check_back() {
  const std::optional<bool> ok = answered(x_, back_requests_);
  // No answer yet: the requests stay listed and are looked at again with the next scene.
  if (!ok) return false;
  back_requests_.clear();
  if (*ok) return false;
  drop_back();
  return true;
}

// The caller owns the surface. At scale 2 with the part at x 100, point 60 lands on pixel 60 * 2 -
// 100 = 20.
cairo_surface_t* Overlay::surface(unsigned long drawable) const {
  cairo_surface_t* s = cairo_xlib_surface_create(x_, drawable, static_cast<Visual*>(visual_),
                                                 part_.width, part_.height);
  cairo_surface_set_device_scale(s, scale_, scale_);
  // Window points from the frame's top left land where the X window sits in the frame.
  cairo_surface_set_device_offset(s, -part_.x, -part_.y);
  return s;
}

// The picture and the surface draw on the pixmap, so they go before it. Each handle is zeroed,
// which makes a second call harmless and lets make_back start afresh.
void Overlay::drop_back() {
  const ErrorTrap trap(x_);  // the server may have refused them, its answer not read yet
  forget(x_, back_requests_);
  back_requests_.clear();
  if (back_picture_) {
    XRenderFreePicture(x_, back_picture_);
    back_picture_ = 0;
  }
  if (back_surface_) {
    cairo_surface_finish(back_surface_);
    cairo_surface_destroy(back_surface_);
    back_surface_ = nullptr;
  }
  if (back_) {
    XFreePixmap(x_, back_);
    back_ = 0;
  }
}

// The whole scene is drawn each time, with the clip limiting it to the boxes, so overlapping
// sprites keep their order and blending.
void Overlay::present(const std::vector<Box>& boxes) {
  std::vector<PixelRect> rects;
  rects.reserve(boxes.size());
  for (const Box& b : boxes) rects.push_back(own_pixels(b));
  const std::vector<XRectangle> clip = rectangles(rects);
  if (clip.empty()) return;
  if (back_picture_) {
    XRenderSetPictureClipRectangles(x_, back_picture_, 0, 0, clip.data(),
                                    static_cast<int>(clip.size()));
    paint_on_server(x_, back_picture_, scale_, scene_, images_, edges(), part_.x, part_.y);
    for (const XRectangle& r : clip) {
      XCopyArea(x_, back_, window_, gc_, r.x, r.y, r.width, r.height, r.x, r.y);
    }
    return;
  }
  // Without the server's copy (it had no memory for it) the window is painted directly.
  cairo_surface_t* target = back_surface_;
  cairo_surface_t* direct = nullptr;
  if (!target) {
    direct = surface(window_);
    target = direct;
  }
  cairo_t* cr = cairo_create(target);
  for (const XRectangle& r : clip) {
    // Turns window pixels back into scene points, undoing the scale and offset of surface(): pixel
    // 20 with the part at 100 and scale 2 is point 60.
    cairo_rectangle(cr, (r.x + part_.x) / scale_, (r.y + part_.y) / scale_, r.width / scale_,
                    r.height / scale_);
  }
  cairo_clip(cr);
  paint(cr, scene_, images_, edges());
  cairo_destroy(cr);
  // Cairo may still hold drawing back; it must reach the pixmap before XCopyArea reads it.
  cairo_surface_flush(target);
  if (direct) {
    cairo_surface_destroy(direct);
    return;
  }
  for (const XRectangle& r : clip) {
    XCopyArea(x_, back_, window_, gc_, r.x, r.y, r.width, r.height, r.x, r.y);
  }
}

void Overlay::update_shape() {
  if (gdk_screen_is_composited(screen_)) {
    // A mask of None removes the cut, giving the window its full rectangle again.
    if (shaped_) XShapeCombineMask(x_, window_, ShapeBounding, 0, 0, None, ShapeSet);
    shaped_ = false;
    return;
  }
  std::vector<Box> shape = opaque_shape(
      scene_, [this](shell::ImageId id) { return images_.mask(id); }, scale_);
  // The part is compared too: the same shape needs another offset once the window has moved within
  // the frame.
  if (shaped_ && shape == shape_ && part_ == shape_part_) return;
  std::vector<PixelRect> rects;
  rects.reserve(shape.size());
  for (const Box& b : shape) rects.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  std::vector<XRectangle> r = rectangles(rects);
  // A server short of memory may refuse the shape; the window then keeps its last one.
  GdkDisplay* display = gdk_screen_get_display(screen_);
  gdk_x11_display_error_trap_push(display);
  // The shape counts from the frame's top left, the server from the window's: with the part at
  // 100, a box at 130 is set at 30. An empty list leaves nothing of the window visible.
  XShapeCombineRectangles(x_, window_, ShapeBounding, -part_.x, -part_.y, r.data(),
                          static_cast<int>(r.size()), ShapeSet, Unsorted);
  gdk_x11_display_error_trap_pop_ignored(display);
  shape_ = std::move(shape);
  shape_part_ = part_;
  shaped_ = true;
}

// Events of other windows go on to GDK and to the other filters; those of this window end here, as
// GDK has no window for them.
GdkFilterReturn Overlay::on_event(GdkXEvent* native, GdkEvent*, gpointer self) {
  auto* overlay = static_cast<Overlay*>(self);
  const auto* event = static_cast<const XEvent*>(native);
  if (event->xany.window != overlay->window_) return GDK_FILTER_CONTINUE;
  if (event->type == Expose && overlay->shown_) {
    const ErrorTrap trap(overlay->x_);
    const XExposeEvent& e = event->xexpose;
    if (overlay->back_) {
      XCopyArea(overlay->x_, overlay->back_, overlay->window_, overlay->gc_, e.x, e.y,
                static_cast<unsigned>(e.width), static_cast<unsigned>(e.height), e.x, e.y);
    } else {
      const PixelRect& part = overlay->part_;
      const double scale = overlay->scale_;
      // Without a copy the exposed pixels are painted anew, rounded out to whole points: at scale
      // 2 with the part at 100, pixels 5 to 9 become points 52 to 55.
      overlay->present({{static_cast<int>(std::floor((part.x + e.x) / scale)),
                         static_cast<int>(std::floor((part.y + e.y) / scale)),
                         static_cast<int>(std::ceil((part.x + e.x + e.width) / scale)),
                         static_cast<int>(std::ceil((part.y + e.y + e.height) / scale))}});
    }
    XFlush(overlay->x_);
  }
  return GDK_FILTER_REMOVE;
}

void Overlay::on_composited_changed(GdkScreen*, gpointer self) {
  auto* overlay = static_cast<Overlay*>(self);
  const ErrorTrap trap(overlay->x_);
  // This comes before painting because it sets shaped_, by which edges() chooses cut or blended
  // sprites; the whole area is then painted in the new manner.
  overlay->update_shape();
  if (overlay->shown_) overlay->present({overlay->area_});
  XFlush(overlay->x_);
}

}  // namespace linux_desktop
