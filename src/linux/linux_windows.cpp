#include "linux/linux_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "linux/linux_shown_window.hpp"
#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// The process of the client that made `window`, asked of the server's resource extension.
std::optional<std::int32_t> client_pid(Display* display, Window window) {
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

std::optional<std::int32_t> window_pid(Display* display, Window window) {
  if (auto pid = first_long(display, window, atom(display, "_NET_WM_PID"), XA_CARDINAL)) {
    if (*pid > 0) return static_cast<std::int32_t>(*pid);
  }
  // Windows that do not say ask the server which client made them.
  return client_pid(display, window);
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
  return with_frame({x, y, attributes.width, attributes.height},
                    longs(display, window, atom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL));
}

}  // namespace

std::optional<std::string> process_name(std::int32_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (!std::getline(comm, name) || name.empty()) return std::nullopt;
  return name;
}

namespace {

// One reply from the server, freed with it.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes `*error` by its address: passed by value it could be read before the call that sets it,
// for the order in which a call's arguments are evaluated is unspecified.
template <class T>
Reply<T> reply_of(T* reply, xcb_generic_error_t** error) {
  std::free(*error);  // a window that vanished since the list was read: its readings are missing
  *error = nullptr;
  return Reply<T>(reply, &std::free);
}

// The 32-bit items of a property of type `type`; empty when missing or of another type.
std::vector<long> items(xcb_connection_t* c, xcb_get_property_cookie_t cookie, Atom type) {
  xcb_generic_error_t* error = nullptr;
  const auto reply = reply_of(xcb_get_property_reply(c, cookie, &error), &error);
  if (!reply) return {};
  const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
  const int length = xcb_get_property_value_length(reply.get());
  return items_of({.type = reply->type,
                   .format = reply->format,
                   .bytes = {value, static_cast<std::size_t>(std::max(length, 0))}},
                  static_cast<std::uint32_t>(type));
}

std::optional<long> first_item(xcb_connection_t* c, xcb_get_property_cookie_t cookie, Atom type) {
  const std::vector<long> values = items(c, cookie, type);
  if (values.empty()) return std::nullopt;
  return values.front();
}

// How long a reading is trusted when the desktop has announced no change.
constexpr std::int64_t kTrustUs = 5'000'000;

// The atoms of the list and of its readings, in the order of their names.
enum Name : std::size_t {
  kClientList,
  kClientListStacking,
  kCurrentDesktop,
  kState,
  kType,
  kDesktop,
  kFrameExtents,
  kPid,
  kOpacity,
  kHidden,
  kDesktopType,
  kDockType,
  kAbove,
  kNames
};
constexpr const char* kAtomNames[kNames] = {"_NET_CLIENT_LIST",
                                            "_NET_CLIENT_LIST_STACKING",
                                            "_NET_CURRENT_DESKTOP",
                                            "_NET_WM_STATE",
                                            "_NET_WM_WINDOW_TYPE",
                                            "_NET_WM_DESKTOP",
                                            "_NET_FRAME_EXTENTS",
                                            "_NET_WM_PID",
                                            "_NET_WM_WINDOW_OPACITY",
                                            "_NET_WM_STATE_HIDDEN",
                                            "_NET_WM_WINDOW_TYPE_DESKTOP",
                                            "_NET_WM_WINDOW_TYPE_DOCK",
                                            "_NET_WM_STATE_ABOVE"};

// Every reading of one window, asked for at once.
struct Asked {
  xcb_get_property_cookie_t state, type, desktop, extents, pid, opacity;
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t corner;
};

Asked ask(xcb_connection_t* c, xcb_window_t window, xcb_window_t root,
          const std::vector<Atom>& atoms) {
  const auto property = [&](Atom name, Atom type) {
    return xcb_get_property(c, 0, window, static_cast<xcb_atom_t>(name),
                            static_cast<xcb_atom_t>(type), 0, 1024);
  };
  return {.state = property(atoms[kState], XA_ATOM),
          .type = property(atoms[kType], XA_ATOM),
          .desktop = property(atoms[kDesktop], XA_CARDINAL),
          .extents = property(atoms[kFrameExtents], XA_CARDINAL),
          .pid = property(atoms[kPid], XA_CARDINAL),
          .opacity = property(atoms[kOpacity], XA_CARDINAL),
          .attributes = xcb_get_window_attributes(c, window),
          .geometry = xcb_get_geometry(c, window),
          .corner = xcb_translate_coordinates(c, window, root, 0, 0)};
}

}  // namespace

const std::optional<std::string>& ProcessNames::of(std::int32_t pid) {
  auto [it, made] = names_.try_emplace(pid);
  if (made) it->second.name = process_name(pid);
  it->second.asked = true;
  return it->second.name;
}

void ProcessNames::end_reading() {
  std::erase_if(names_, [](const auto& item) { return !item.second.asked; });
  for (auto& [pid, name] : names_) name.asked = false;
}

WindowList::WindowList(Display* display) : display_(display), atoms_(kNames, None) {
  XInternAtoms(display, const_cast<char**>(kAtomNames), kNames, False, atoms_.data());
}

void WindowList::watch(const std::vector<long>& windows) {
  // Watched before their properties are read, so that no change after the reading goes unheard.
  std::set<Window> now;
  for (long w : windows) now.insert(static_cast<Window>(w));
  ErrorTrap trap(display_);  // a window may be gone already
  for (Window w : now) {
    if (!watched_.contains(w)) XSelectInput(display_, w, PropertyChangeMask);
  }
  watched_ = std::move(now);
}

std::vector<shell::WindowEntry> WindowList::read(Window root, const Origin& origin,
                                                 std::int32_t own_pid, std::int64_t now_us) {
  if (!fresh_ || now_us - read_us_ > kTrustUs || now_us < read_us_ || !(origin == origin_) ||
      own_pid != own_pid_) {
    entries_ = ask_server(root, origin, own_pid);
    fresh_ = true;
    read_us_ = now_us;
    origin_ = origin;
    own_pid_ = own_pid;
  }
  return entries_;
}

bool WindowList::root_changes(Atom property) const {
  return property == atoms_[kClientList] || property == atoms_[kClientListStacking] ||
         property == atoms_[kCurrentDesktop];
}

bool WindowList::changes(Window window, Atom property) const {
  const bool watched_property = property == atoms_[kState] || property == atoms_[kType] ||
                                property == atoms_[kDesktop] || property == atoms_[kFrameExtents] ||
                                property == atoms_[kOpacity];
  return watched_property && watched_.contains(window);
}

std::vector<shell::WindowEntry> WindowList::ask_server(Window root, const Origin& origin,
                                                       std::int32_t own_pid) {
  Display* display = display_;
  const std::vector<Atom>& atoms = atoms_;
  std::vector<long> stacking = longs(display, root, atoms[kClientListStacking], XA_WINDOW);
  watch(stacking);
  std::vector<shell::WindowEntry> entries;
  if (stacking.empty()) {
    names_.end_reading();
    return entries;
  }
  const std::optional<long> current =
      first_long(display, root, atoms[kCurrentDesktop], XA_CARDINAL);
  const ShownAtoms shown_atoms{.hidden = static_cast<long>(atoms[kHidden]),
                               .desktop_type = static_cast<long>(atoms[kDesktopType]),
                               .dock_type = static_cast<long>(atoms[kDockType]),
                               .above = static_cast<long>(atoms[kAbove])};
  // Every window's readings are asked for before any answer is awaited: one round trip per
  // reading would cost a desktop with many windows a hundred waits for each list.
  xcb_connection_t* c = XGetXCBConnection(display);
  std::vector<Asked> asked;
  asked.reserve(stacking.size());
  // The list runs bottom to top; the shell wants the front first.
  std::reverse(stacking.begin(), stacking.end());
  for (long window : stacking) {
    asked.push_back(
        ask(c, static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(root), atoms));
  }
  for (std::size_t i = 0; i < stacking.size(); ++i) {
    const auto window = static_cast<Window>(stacking[i]);
    const Asked& a = asked[i];
    // Every answer is taken, so none is left waiting on the connection.
    WindowReadings r;
    r.states = items(c, a.state, XA_ATOM);
    r.types = items(c, a.type, XA_ATOM);
    r.desktop = first_item(c, a.desktop, XA_CARDINAL);
    r.extents = items(c, a.extents, XA_CARDINAL);
    std::optional<long> pid = first_item(c, a.pid, XA_CARDINAL);
    r.opacity = first_item(c, a.opacity, XA_CARDINAL);
    xcb_generic_error_t* error = nullptr;
    const auto attributes =
        reply_of(xcb_get_window_attributes_reply(c, a.attributes, &error), &error);
    const auto geometry = reply_of(xcb_get_geometry_reply(c, a.geometry, &error), &error);
    const auto corner = reply_of(xcb_translate_coordinates_reply(c, a.corner, &error), &error);
    r.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    if (geometry && corner) {
      r.place = PixelRect{corner->dst_x, corner->dst_y, geometry->width, geometry->height};
    }
    const std::optional<ShownWindow> shown = shown_window(r, current, shown_atoms);
    if (!shown) continue;
    const PixelRect& frame = shown->frame;
    std::optional<std::int32_t> owner;
    if (pid && *pid > 0) {
      owner = static_cast<std::int32_t>(*pid);
    } else {
      ErrorTrap trap(display);
      owner = client_pid(display, window);
    }
    if (owner && *owner == own_pid) continue;
    shell::WindowEntry entry;
    entry.layer = shown->layer;
    if (owner) {
      entry.owner_pid = *owner;
      entry.owner = names_.of(*owner);
    }
    entry.alpha = shown->alpha;
    entry.number = static_cast<double>(window);
    const shell::Point top_left = to_window_server(origin, frame.x, frame.y);
    entry.x = top_left.x;
    entry.y = top_left.y;
    entry.width = frame.width / origin.scale;
    entry.height = frame.height / origin.scale;
    entries.push_back(std::move(entry));
  }
  names_.end_reading();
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
