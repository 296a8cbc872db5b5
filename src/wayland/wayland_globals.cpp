/*
 * Binds the output-name and idle protocols on a connection it is given and turns their events into
 * plain strings and callbacks. The constructor waits while the registry's announcements reach
 * announce, which binds what it knows; output_name and watch_idle then build on those bindings.
 * Listeners hold pointers to this object, to its watch_ and to entries of names_, so these must
 * stay in place while their proxies live.
 */
#include "wayland/wayland_globals.hpp"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace wayland_desktop {

namespace {

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  static_cast<Globals*>(data)->announce(registry, name, interface, version);
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistry{on_global, on_global_remove};

// libwayland aborts when an event arrives whose listener entry is null, so unused events need
// empty handlers too.
void on_xdg_position(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void on_xdg_size(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void on_xdg_done(void*, zxdg_output_v1*) {}
void on_xdg_name(void* data, zxdg_output_v1*, const char* name) {
  static_cast<Globals::Output*>(data)->name = name ? name : "";
}
void on_xdg_description(void*, zxdg_output_v1*, const char*) {}

constexpr zxdg_output_v1_listener kXdgOutput{on_xdg_position, on_xdg_size, on_xdg_done, on_xdg_name,
                                             on_xdg_description};

void on_kde_idle(void* data, org_kde_kwin_idle_timeout*) {
  static_cast<Globals::Watch*>(data)->idled();
}
void on_kde_resumed(void* data, org_kde_kwin_idle_timeout*) {
  static_cast<Globals::Watch*>(data)->resumed();
}
constexpr org_kde_kwin_idle_timeout_listener kKdeTimeout{on_kde_idle, on_kde_resumed};

void on_ext_idled(void* data, ext_idle_notification_v1*) {
  static_cast<Globals::Watch*>(data)->idled();
}
void on_ext_resumed(void* data, ext_idle_notification_v1*) {
  static_cast<Globals::Watch*>(data)->resumed();
}
constexpr ext_idle_notification_v1_listener kExtNotification{on_ext_idled, on_ext_resumed};

}  // namespace

// The registry's current globals are announced before the roundtrip ends. Without this wait,
// output_name and watch_idle would find nothing bound.
Globals::Globals(wl_display* display) : display_(display) {
  registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(registry_, &kRegistry, this);
  wl_display_roundtrip(display);
}

// Objects go before the managers that made them. The destroy requests are only queued, hence the
// flush; the connection itself belongs to the caller and stays open.
Globals::~Globals() {
  if (notification_) ext_idle_notification_v1_destroy(notification_);
  if (kde_timeout_) org_kde_kwin_idle_timeout_release(kde_timeout_);
  forget_names();
  if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
  if (kde_idle_) org_kde_kwin_idle_destroy(kde_idle_);
  if (outputs_) zxdg_output_manager_v1_destroy(outputs_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_flush(display_);
}

void Globals::announce(wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
  const std::string_view what(interface);
  if (what == zxdg_output_manager_v1_interface.name && version >= 2 && !outputs_) {
    // Version 2 is the first to tell the output's name.
    outputs_ = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
  } else if (what == ext_idle_notifier_v1_interface.name && !notifier_) {
    // Both idle protocols may be bound here; the choice between them is made at use.
    notifier_ = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (what == org_kde_kwin_idle_interface.name && !kde_idle_) {
    kde_idle_ = static_cast<org_kde_kwin_idle*>(
        wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

std::string Globals::output_name(wl_output* output) {
  if (!outputs_ || !output) return {};
  const auto known = names_.find(output);
  if (known != names_.end()) return known->second.name;
  // A map entry keeps its address when others are added, so the listener may hold it. The
  // roundtrip below can run other handlers of this connection; none of them may call forget_names,
  // which would erase this entry while it is in use. An empty answer is kept as well and not asked
  // again until the names are forgotten.
  Output& made = names_[output];
  made.xdg = zxdg_output_manager_v1_get_xdg_output(outputs_, output);
  zxdg_output_v1_add_listener(made.xdg, &kXdgOutput, &made);
  wl_display_roundtrip(display_);
  return made.name;
}

void Globals::forget_names() {
  for (auto& [_, output] : names_) {
    // The proxy must go before its entry, which its listener writes to.
    if (output.xdg) zxdg_output_v1_destroy(output.xdg);
  }
  names_.clear();
}

// The order of preference must match the one in watch_idle, or the protocol reported would not be
// the one used.
const char* Globals::idle_protocol() const {
  if (notifier_) return "ext-idle-notify-v1";
  if (kde_idle_) return "org_kde_kwin_idle";
  return "";
}

bool Globals::watch_idle(wl_seat* seat, double seconds, std::function<void()> idled,
                         std::function<void()> resumed) {
  if (!seat || (!notifier_ && !kde_idle_)) return false;
  watch_ = {std::move(idled), std::move(resumed)};
  // 1.0 seconds gives 1000 ms and 0 gives 1 ms; the upper bound of 4e9 still fits in 32 bits.
  const auto ms = static_cast<std::uint32_t>(std::clamp(seconds * 1000, 1.0, 4e9));
  if (notifier_) {
    notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ms, seat);
    ext_idle_notification_v1_add_listener(notification_, &kExtNotification, &watch_);
  } else {
    kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat, ms);
    org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &kKdeTimeout, &watch_);
  }
  // This sends the request without dispatching events, so neither callback can run before the
  // function returns. WaylandPlatform relies on that: its callbacks use idle_, which it creates
  // only after a true result.
  wl_display_flush(display_);
  return true;
}

}  // namespace wayland_desktop
