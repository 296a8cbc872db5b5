#pragma once
// The managed windows of the X desktop, as the window manager lists them (EWMH), read raw.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

// The windows shown on the current desktop. The shell asks for them several times a second; they
// are read again only when the desktop has announced a change, or once the last reading is a few
// seconds old (a change can go unannounced, say on a window made between two readings).
class WindowList {
 public:
  explicit WindowList(XDisplay* display);

  // The windows front to back, desktop backgrounds left out, with bounds (frame included) in
  // window-server points; this process's own windows are left out. `now_us` is a monotonic clock.
  std::vector<shell::WindowEntry> read(XWindow root, const Origin& origin, std::int32_t own_pid,
                                       std::int64_t now_us);

  // The next reading asks the server again.
  void changed() { fresh_ = false; }
  // Whether a change of the root window's `property` changes the list: the lists of windows and
  // the current desktop.
  bool root_changes(XAtom property) const;
  // Whether a change of `property` on the window `window` changes the list: the windows listed are
  // watched for changes of their state, desktop, type, frame and opacity.
  bool changes(XWindow window, XAtom property) const;

 private:
  std::vector<shell::WindowEntry> ask_server(XWindow root, const Origin& origin,
                                             std::int32_t own_pid);
  // Asks to hear of property changes on every window of the list not heard from yet.
  void watch(const std::vector<long>& windows);

  XDisplay* display_;
  // Interned once: Xlib's own cache of atoms is small, and each of its misses is a round trip.
  std::vector<XAtom> atoms_;
  ProcessNames names_;
  std::set<XWindow> watched_;
  bool fresh_ = false;
  std::int64_t read_us_ = 0;
  Origin origin_;
  std::int32_t own_pid_ = 0;
  std::vector<shell::WindowEntry> entries_;
};

// The process that owns the active window, when there is one and it can be told.
std::optional<std::int32_t> read_active_pid(XDisplay* display, XWindow root);

// The active window's frame in root pixels, when there is an active window.
std::optional<PixelRect> read_active_frame(XDisplay* display, XWindow root);

// The name of process `pid` (its command name), when it can be read.
std::optional<std::string> process_name(std::int32_t pid);

}  // namespace linux_desktop
