/*
 * Decides whether some other program is hiding the desktop, and under which window the overlays
 * have to stay. One half reads the X server: the root's children with their geometry, the status
 * property and the screen saver extension. The other half, lowest_cover and saver_status_on,
 * judges plain values and needs no display. LockerWatch joins the two and keeps the last answers,
 * so children_changed and status_changed have to be called for the root to be read again.
 */
#include "linux/linux_locker.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// The edges may coincide: a window at 0,0 of 1920x1080 covers a monitor of the same frame, one of
// 1920x1079 does not.
bool covers(const PixelRect& r, const PixelRect& m) {
  return r.x <= m.x && r.y <= m.y && r.x + r.width >= m.x + m.width &&
         r.y + r.height >= m.y + m.height;
}

// The root's children, bottom to top, with what the cover needs of them. Every request goes out
// before the first answer is waited for.
std::vector<StackedWindow> stacked_windows(XDisplay* display, XWindow root) {
  xcb_connection_t* c = XGetXCBConnection(display);
  std::vector<StackedWindow> windows;
  // With no error pointer a failed request just gives a null reply. Replies are allocated for the
  // caller, who frees them.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  std::vector<xcb_get_window_attributes_cookie_t> attributes(count);
  std::vector<xcb_get_geometry_cookie_t> geometry(count);
  for (int i = 0; i < count; ++i) {
    attributes[i] = xcb_get_window_attributes(c, children[i]);
    geometry[i] = xcb_get_geometry(c, children[i]);
  }
  for (int i = 0; i < count; ++i) {
    // Both answers are fetched even if the first is null, so that neither stays queued in the
    // connection; freeing a null one does nothing.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, attributes[i], nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, geometry[i], nullptr);
    // A window gone between the list and its answers is left out.
    if (a && g) {
      windows.push_back({.id = children[i],
                         .rect = {g->x, g->y, g->width, g->height},
                         .override_redirect = a->override_redirect != 0,
                         .viewable = a->map_state == XCB_MAP_STATE_VIEWABLE,
                         .input_only = a->_class == XCB_WINDOW_CLASS_INPUT_ONLY});
    }
    std::free(a);
    std::free(g);
  }
  std::free(tree);
  return windows;
}

bool server_saver_on(XDisplay* display) {
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  bool on = false;
  if (info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
    on = info->state == ScreenSaverOn;
  }
  if (info) XFree(info);
  return on;
}

}  // namespace

std::optional<XWindow> lowest_cover(std::span<const StackedWindow> windows,
                                    std::span<const Monitor> monitors,
                                    const std::set<XWindow>& ours) {
  // The list runs bottom to top, so the first match is the lowest. One window has to cover a
  // monitor alone: two that each fill half of it do not count.
  for (const StackedWindow& w : windows) {
    // Mutter keeps an input-only window over the whole screen below every other: it hides
    // nothing, so it is no locker.
    if (!w.viewable || !w.override_redirect || w.input_only || ours.contains(w.id)) continue;
    for (const Monitor& m : monitors) {
      if (covers(w.rect, m.frame)) return w.id;
    }
  }
  return std::nullopt;
}

bool saver_status_on(std::span<const long> status, XAtom blank, XAtom lock) {
  if (status.empty()) return false;
  const auto state = static_cast<XAtom>(status.front());
  // Zero is ruled out first, so that an atom that is None cannot match an empty status.
  return state != 0 && (state == blank || state == lock);
}

LockerWatch::LockerWatch(XDisplay* display)
    : display_(display),
      status_atom_(atom(display, "_SCREENSAVER_STATUS")),
      blank_(atom(display, "BLANK")),
      lock_(atom(display, "LOCK")) {}

std::optional<XWindow> LockerWatch::cover(XWindow root, std::span<const Monitor> monitors,
                                          const std::set<XWindow>& ours) {
  // The arguments count only when the list is stale; otherwise the kept answer is returned,
  // whatever monitors and windows are passed.
  if (!children_fresh_) {
    children_fresh_ = true;
    cover_ = lowest_cover(stacked_windows(display_, root), monitors, ours);
  }
  return cover_;
}

bool LockerWatch::locked(XWindow root, std::span<const Monitor> monitors,
                         const std::set<XWindow>& ours) {
  if (!status_fresh_) {
    status_fresh_ = true;
    // xscreensaver writes its status as INTEGER items, older versions as CARDINAL.
    std::vector<long> status = longs(display_, root, status_atom_, XA_INTEGER);
    if (status.empty()) status = longs(display_, root, status_atom_, XA_CARDINAL);
    status_on_ = saver_status_on(status, blank_, lock_);
  }
  // The server's own saver has no kept answer: it is asked anew on each call that the first two
  // leave undecided.
  return cover(root, monitors, ours).has_value() || status_on_ || server_saver_on(display_);
}

bool LockerWatch::status_changed(XAtom property) {
  if (property != status_atom_) return false;
  status_fresh_ = false;
  return true;
}

}  // namespace linux_desktop
