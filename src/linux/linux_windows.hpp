#pragma once
// The managed windows of the X desktop, as the window manager lists them (EWMH), read raw.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_geometry.hpp"
#include "linux/linux_xtypes.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

// Process names by pid, kept from one reading of the window list to the next: a window's process
// keeps its name, and reading a name opens a file.
class ProcessNames {
 public:
  // The name of process `pid`, read when it was not asked for in the previous reading.
  const std::optional<std::string>& of(std::int32_t pid);
  // Ends a reading: the names not asked for in it are forgotten, so a pid used again later by
  // another process is read afresh.
  void end_reading();

 private:
  struct Name {
    std::optional<std::string> name;
    bool asked = true;
  };
  std::map<std::int32_t, Name> names_;
};

// The windows shown on the current desktop, read four times a second while bears are out.
class WindowList {
 public:
  explicit WindowList(XDisplay* display);

  // The windows front to back, desktop backgrounds left out, with bounds (frame included) in
  // window-server points; this process's own windows are left out.
  std::vector<shell::WindowEntry> read(XWindow root, const Origin& origin, std::int32_t own_pid);

 private:
  XDisplay* display_;
  // Interned once: Xlib's own cache of atoms is small, and each of its misses is a round trip.
  std::vector<XAtom> atoms_;
  ProcessNames names_;
};

// The process that owns the active window, when there is one and it can be told.
std::optional<std::int32_t> read_active_pid(XDisplay* display, XWindow root);

// The active window's frame in root pixels, when there is an active window.
std::optional<PixelRect> read_active_frame(XDisplay* display, XWindow root);

// The name of process `pid` (its command name), when it can be read.
std::optional<std::string> process_name(std::int32_t pid);

}  // namespace linux_desktop
