#pragma once
// The compositor's globals this backend uses beside GTK's, bound on GDK's own connection: the
// output names (xdg-output) and the seat's idle notifications (ext-idle-notify, else KDE's
// idle protocol, which sway 1.7 offers).

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;

namespace wayland_desktop {

class Globals {
 public:
  // Binds what `display` offers, waiting for the compositor's answer once.
  explicit Globals(wl_display* display);
  Globals(const Globals&) = delete;
  Globals& operator=(const Globals&) = delete;
  ~Globals();

  // The connector's name of an output ("HDMI-A-1"), asked once and kept; empty when the
  // compositor does not tell.
  std::string output_name(wl_output* output);
  // Forgets the names asked: outputs came or went, and a new one may reuse a gone one's address.
  void forget_names();

  // Which idle protocol is used: "ext-idle-notify-v1", "org_kde_kwin_idle", or empty for none.
  const char* idle_protocol() const;
  // Watches `seat` for `seconds` without input: `idled` says it was, `resumed` that input came
  // again. False when the compositor offers no idle protocol.
  bool watch_idle(wl_seat* seat, double seconds, std::function<void()> idled,
                  std::function<void()> resumed);

  // Registry callbacks (plain functions for libwayland's listener tables).
  void announce(wl_registry* registry, std::uint32_t name, const char* interface,
                std::uint32_t version);
  struct Watch {
    std::function<void()> idled, resumed;
  };
  struct Output {
    zxdg_output_v1* xdg = nullptr;
    std::string name;
  };

 private:
  wl_display* display_;
  wl_registry* registry_ = nullptr;
  zxdg_output_manager_v1* outputs_ = nullptr;
  org_kde_kwin_idle* kde_idle_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  std::map<wl_output*, Output> names_;
  Watch watch_;
  org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
};

}  // namespace wayland_desktop
