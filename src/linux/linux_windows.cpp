#include "linux/linux_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <fstream>

#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// The stacking layers a window is given, in the window server's numbers: ordinary windows 0,
// windows kept above the others 3 (floating), panels 20 (docks).
constexpr double kFloatingLayer = 3;
constexpr double kDockLayer = 20;

std::optional<std::int32_t> window_pid(Display* display, Window window) {
  if (auto pid = first_long(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL)) {
    if (*pid > 0) return static_cast<std::int32_t>(*pid);
  }
  // Windows that do not say ask the server which client made them.
  XResClientIdSpec wanted{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  std::optional<std::int32_t> pid;
  if (XResQueryClientIds(display, 1, &wanted, &count, &values) == Success) {
    for (long i = 0; i < count; ++i) {
      if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
        const pid_t p = XResGetClientPid(&values[i]);
        if (p > 0) pid = static_cast<std::int32_t>(p);
      }
    }
    XResClientIdsDestroy(count, values);
  }
  return pid;
}

// The window's frame (decorations included) in root pixels, when it is viewable.
std::optional<PixelRect> frame_of(Display* display, Window root, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  int x = 0, y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
  PixelRect frame{x, y, attributes.width, attributes.height};
  const std::vector<long> extents =
      longs(display, window, atom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL);
  if (extents.size() == 4) {
    const auto left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
    const auto top = static_cast<int>(extents[2]), bottom = static_cast<int>(extents[3]);
    frame = {x - left, y - top, frame.width + left + right, frame.height + top + bottom};
  }
  return frame;
}

// Whether `window` shows on the desktop numbered `current` (none: the window manager has none).
bool on_current_desktop(Display* display, std::optional<long> current, Window window) {
  const auto desktop = first_long(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL);
  if (!current || !desktop) return true;
  // 0xFFFFFFFF: on every desktop.
  return *desktop == *current ||
         (static_cast<unsigned long>(*desktop) & 0xFFFFFFFFul) == 0xFFFFFFFFul;
}

}  // namespace

std::optional<std::string> process_name(std::int32_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!std::getline(comm, name) || name.empty()) return std::nullopt;
  return name;
}

std::vector<shell::WindowEntry> read_window_list(Display* display, Window root,
                                                 const Origin& origin, std::int32_t own_pid) {
  ErrorTrap trap(display);
  const Atom state = atom(display, "_NET_WM_STATE");
  const Atom type = atom(display, "_NET_WM_WINDOW_TYPE");
  std::vector<long> stacking =
      longs(display, root, atom(display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
  std::vector<shell::WindowEntry> entries;
  if (stacking.empty()) return entries;
  // Read once for all windows, and each window's state and types once: every reading is a
  // round trip to the server, and the list is read four times a second.
  const std::optional<long> current =
      first_long(display, root, atom(display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
  const auto holds = [](const std::vector<long>& atoms, Atom value) {
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(value)) != atoms.end();
  };
  // The list runs bottom to top; the shell wants the front first.
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
    const auto window = static_cast<Window>(*it);
    const std::vector<long> states = longs(display, window, state, XA_ATOM);
    const std::vector<long> types = longs(display, window, type, XA_ATOM);
    if (holds(states, atom(display, "_NET_WM_STATE_HIDDEN")) ||
        holds(types, atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP")) ||
        !on_current_desktop(display, current, window)) {
      continue;
    }
    const std::optional<PixelRect> frame = frame_of(display, root, window);
    if (!frame) continue;
    const std::optional<std::int32_t> pid = window_pid(display, window);
    if (pid && *pid == own_pid) continue;
    shell::WindowEntry entry;
    entry.layer = holds(types, atom(display, "_NET_WM_WINDOW_TYPE_DOCK")) ? kDockLayer
                  : holds(states, atom(display, "_NET_WM_STATE_ABOVE"))   ? kFloatingLayer
                                                                          : 0.0;
    if (pid) {
      entry.owner_pid = *pid;
      entry.owner = process_name(*pid);
    }
    const auto opacity =
        first_long(display, window, atom(display, "_NET_WM_WINDOW_OPACITY"), XA_CARDINAL);
    entry.alpha = opacity
                      ? static_cast<double>(static_cast<unsigned long>(*opacity) & 0xFFFFFFFFul) /
                            0xFFFFFFFFul
                      : 1.0;
    entry.number = static_cast<double>(window);
    const shell::Point corner = to_window_server(origin, frame->x, frame->y);
    entry.x = corner.x;
    entry.y = corner.y;
    entry.width = frame->width / origin.scale;
    entry.height = frame->height / origin.scale;
    entries.push_back(std::move(entry));
  }
  return entries;
}

namespace {

std::optional<Window> active_window(Display* display, Window root) {
  const auto active = first_long(display, root, atom(display, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
  if (!active || *active == 0) return std::nullopt;
  return static_cast<Window>(*active);
}

}  // namespace

std::optional<std::int32_t> read_active_pid(Display* display, Window root) {
  ErrorTrap trap(display);
  const auto window = active_window(display, root);
  if (!window) return std::nullopt;
  return window_pid(display, *window);
}

std::optional<PixelRect> read_active_frame(Display* display, Window root) {
  ErrorTrap trap(display);
  const auto window = active_window(display, root);
  if (!window) return std::nullopt;
  return frame_of(display, root, *window);
}

}  // namespace linux_desktop
