#pragma once
// Small helpers for reading X window properties, and a guard that keeps an X error (a window
// that vanished between two requests) from ending the program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_xtypes.hpp"

namespace linux_desktop {

// While it lives, X errors on `display` are collected and ignored instead of being fatal.
class ErrorTrap {
 public:
  explicit ErrorTrap(XDisplay* display);
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap();

 private:
  void* gdk_display_;
};

// The atom named `name` (made if missing).
XAtom atom(XDisplay* display, const char* name);

// The 32-bit items of `property` on `window` if it has type `type`, as longs (Xlib's convention);
// empty when missing or of another type.
std::vector<long> longs(XDisplay* display, XWindow window, XAtom property, XAtom type);
// The 8-bit items of `property` of any type.
std::vector<std::uint8_t> bytes(XDisplay* display, XWindow window, XAtom property);
// The first 32-bit item of `property` of `type`.
std::optional<long> first_long(XDisplay* display, XWindow window, XAtom property, XAtom type);

}  // namespace linux_desktop
