/*
 * Stamps the latest press of each input kind and works out how long the user has been idle. GLib's
 * main loop calls on_events when the private X connection has data; take_events drains the queue
 * into the stamps, and last reads them back. idle_ms uses none of this state and asks the server
 * through the caller's display instead. The free functions are pure: they sort button numbers and
 * correct the idle time for pointer warps.
 */
#include "linux/linux_input.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>
#include <glib-unix.h>

#include <algorithm>

namespace linux_desktop {

shell::EventType button_kind(int button) {
  if (button == 1) return shell::EventType::LeftMouseDown;
  if (button == 3) return shell::EventType::RightMouseDown;
  if (button >= 4 && button <= 7) return shell::EventType::ScrollWheel;
  return shell::EventType::OtherMouseDown;
}

bool acted_since(const Warp& warp, int pointer_x, int pointer_y, std::int64_t last_press_us) {
  return pointer_x != warp.rest_x || pointer_y != warp.rest_y || last_press_us > warp.at_us;
}

std::uint64_t user_idle_ms(std::uint64_t server_idle_ms, const std::optional<Warp>& warp,
                           std::int64_t now_us) {
  // A reading taken before the warp would give a negative difference, which turns into a huge
  // number once unsigned, so the server's figure stands.
  if (!warp || now_us < warp->at_us) return server_idle_ms;
  const auto since_warp_ms = static_cast<std::uint64_t>((now_us - warp->at_us) / 1000);
  // With a warp 5000 ms ago, a server idle time of 1000 ms means later input and is returned as it
  // is. One of 4950 ms is the warp itself, so an idle_before_ms of 60000 gives 65000.
  if (server_idle_ms + 100 < since_warp_ms) return server_idle_ms;  // the user moved since
  return warp->idle_before_ms + since_warp_ms;
}

InputWatch::InputWatch(const char* name, std::int64_t start)
    : key_(start), left_(start), right_(start), other_(start), scroll_(start) {
  display_ = XOpenDisplay(name);
  if (!display_) return;
  // From 2.1 on the server sends raw events even while another program holds a grab (a game,
  // a menu, a drag), which is input all the same.
  int event = 0, error = 0, major = 2, minor = 2;
  if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event, &error) ||
      XIQueryVersion(display_, &major, &minor) != Success) {
    // The null display is what makes watching() false; every stamp then stays at `start`.
    XCloseDisplay(display_);
    display_ = nullptr;
    return;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  // Xlib only buffers the selection. Nothing else on this connection would send it, and without it
  // no event would ever wake the source.
  XFlush(display_);
  // Raw events come to the root window whichever window has the focus. This connection makes no
  // other requests, so every event it reads is announced by its socket.
  source_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, on_events, this);
}

InputWatch::~InputWatch() {
  // The source goes first, so that the main loop never polls a closed descriptor or calls into a
  // destroyed object.
  if (source_) g_source_remove(source_);
  if (display_) XCloseDisplay(display_);
}

gboolean InputWatch::on_events(gint, GIOCondition, gpointer self) {
  static_cast<InputWatch*>(self)->take_events();
  return G_SOURCE_CONTINUE;
}

void InputWatch::take_events() {
  const std::int64_t now = g_get_monotonic_time();
  // Xlib moves whatever the socket holds into its own queue. An event left there would not make
  // the socket readable again, so the loop runs until the queue is empty.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    XGenericEventCookie* cookie = &event.xcookie;
    // XGetEventData comes last because data it has fetched must be freed; the `continue` skips
    // that step.
    if (cookie->type != GenericEvent || cookie->extension != xi_opcode_ ||
        !XGetEventData(display_, cookie)) {
      continue;
    }
    if (cookie->evtype == XI_RawKeyPress) {
      key_ = now;
    } else if (cookie->evtype == XI_RawButtonPress) {
      const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
      switch (button_kind(raw->detail)) {
        case shell::EventType::LeftMouseDown:
          left_ = now;
          break;
        case shell::EventType::RightMouseDown:
          right_ = now;
          break;
        case shell::EventType::ScrollWheel:
          scroll_ = now;
          break;
        default:
          other_ = now;
          break;
      }
    }
    XFreeEventData(display_, cookie);
  }
}

std::int64_t InputWatch::last(shell::EventType kind) const {
  switch (kind) {
    case shell::EventType::KeyDown:
      return key_;
    case shell::EventType::LeftMouseDown:
      return left_;
    case shell::EventType::RightMouseDown:
      return right_;
    case shell::EventType::ScrollWheel:
      return scroll_;
    case shell::EventType::OtherMouseDown:
      return other_;
    case shell::EventType::AnyInput:
      break;
  }
  return std::max({key_, left_, right_, scroll_, other_});
}

std::optional<std::uint64_t> InputWatch::idle_ms(Display* display) const {
  int event = 0, error = 0;
  if (!XScreenSaverQueryExtension(display, &event, &error)) return std::nullopt;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  std::optional<std::uint64_t> idle;
  // A failed query leaves the result empty, which differs from an idle time of 0.
  if (info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = info->idle;
  if (info) XFree(info);
  return idle;
}

}  // namespace linux_desktop
