#pragma once
// What the window list makes of one window's properties, as its window manager set them: pure,
// so that any bytes a window manager (or any client) may put there can be tried against it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "linux/linux_geometry.hpp"

namespace linux_desktop {

// One property as the server gives it: its type, its format (8, 16 or 32 bits an item) and its
// value's bytes, 32-bit items in this machine's order.
struct PropertyValue {
  std::uint32_t type = 0;
  std::uint8_t format = 0;
  std::span<const std::uint8_t> bytes;
};

// The 32-bit items of `value` when it has type `type` and format 32, as longs (Xlib's
// convention); empty otherwise. A trailing part of an item is ignored.
std::vector<long> items_of(const PropertyValue& value, std::uint32_t type);

// One window's readings: its EWMH properties' items and where the server says it is.
struct WindowReadings {
  std::vector<long> states, types, extents;
  std::optional<long> desktop, opacity;
  bool viewable = false;
  std::optional<PixelRect> place;  // its top-left corner on the root and its size, in pixels
};

// The atoms the readings are compared with.
struct ShownAtoms {
  long hidden = 0, desktop_type = 0, dock_type = 0, above = 0;
};

// A window as the list shows it: its frame, decorations included, in root pixels; its stacking
// layer (0 ordinary, 3 kept above, 20 a dock) and its opacity, 0 to 1.
struct ShownWindow {
  PixelRect frame;
  double layer = 0;
  double alpha = 1;
};

// The window as shown on `current` desktop (none: every desktop), or nothing when it is hidden,
// a desktop background, on another desktop, or not viewable.
std::optional<ShownWindow> shown_window(const WindowReadings& readings, std::optional<long> current,
                                        const ShownAtoms& atoms);

}  // namespace linux_desktop
