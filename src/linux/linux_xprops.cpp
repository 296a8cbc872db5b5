#include "linux/linux_xprops.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

namespace linux_desktop {

namespace {

// GDK's display for `display`. Nearly always the default one: looking it up by walking GDK's
// list of displays, which it copies for every look, cost the overlay a sixtieth of its time when
// done for every frame's trap.
GdkDisplay* gdk_display_of(Display* display) {
  GdkDisplay* main = gdk_display_get_default();
  if (main && GDK_IS_X11_DISPLAY(main) && gdk_x11_display_get_xdisplay(main) == display) {
    return main;
  }
  return gdk_x11_lookup_xdisplay(display);
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : gdk_display_(gdk_display_of(display)) {
  if (gdk_display_) gdk_x11_display_error_trap_push(static_cast<GdkDisplay*>(gdk_display_));
}

ErrorTrap::~ErrorTrap() {
  if (gdk_display_) gdk_x11_display_error_trap_pop_ignored(static_cast<GdkDisplay*>(gdk_display_));
}

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

namespace {

// The raw property: its type, format, item count and data (freed by the caller with XFree).
struct Raw {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
};

Raw get(Display* display, Window window, Atom property, Atom type) {
  Raw raw;
  unsigned long after = 0;
  // Up to 64 Ki items: more than any property read here holds.
  if (XGetWindowProperty(display, window, property, 0, 65536, False, type, &raw.type, &raw.format,
                         &raw.count, &after, &raw.data) != Success) {
    return {};
  }
  return raw;
}

}  // namespace

std::vector<long> longs(Display* display, Window window, Atom property, Atom type) {
  Raw raw = get(display, window, property, type);
  std::vector<long> values;
  if (raw.data && raw.type == type && raw.format == 32) {
    // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, so reading them as
    // 32-bit integers would split them.
    const auto* items = reinterpret_cast<const long*>(raw.data);
    values.assign(items, items + raw.count);
  }
  if (raw.data) XFree(raw.data);
  return values;
}

std::vector<std::uint8_t> bytes(Display* display, Window window, Atom property) {
  Raw raw = get(display, window, property, AnyPropertyType);
  std::vector<std::uint8_t> values;
  if (raw.data && raw.format == 8) values.assign(raw.data, raw.data + raw.count);
  if (raw.data) XFree(raw.data);
  return values;
}

std::optional<long> first_long(Display* display, Window window, Atom property, Atom type) {
  const std::vector<long> values = longs(display, window, property, type);
  if (values.empty()) return std::nullopt;
  return values.front();
}

}  // namespace linux_desktop
