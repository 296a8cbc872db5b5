#pragma once
// The shell's platform on an X11 desktop with GTK: each call is translated into X, GTK, GLib or
// D-Bus terms and nothing more. Screens are RandR monitors, the primary first; points are the
// desktop's logical pixels; overlays are plain X windows that composite their layers
// themselves.

#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "keep/kept_files.hpp"
#include "linux/autostart.hpp"
#include "linux/instance.hpp"
#include "linux/layer_tree.hpp"
#include "linux/linux_bus.hpp"
#include "linux/linux_geometry.hpp"
#include "linux/linux_inhibit.hpp"
#include "linux/linux_input.hpp"
#include "linux/linux_keepers.hpp"
#include "linux/linux_lock.hpp"
#include "linux/linux_locker.hpp"
#include "linux/linux_loop.hpp"
#include "linux/linux_menu.hpp"
#include "linux/linux_overlay.hpp"
#include "linux/linux_paint.hpp"
#include "linux/linux_scene.hpp"
#include "linux/linux_seat_idle.hpp"
#include "linux/linux_settings.hpp"
#include "linux/linux_windows.hpp"
#include "linux/linux_xtypes.hpp"
#include "linux/worker.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

// An idle time asked of the X server, and when.
struct IdleReading {
  std::optional<std::uint64_t> ms;
  std::int64_t asked_us = -1;  // monotonic; -1: never asked
};

class X11Platform final : public shell::Platform {
 public:
  // Runs on GTK's display, already opened; `edition` from the program's name, `program` the
  // absolute path it was started by (what starts it at login).
  X11Platform(GdkDisplay* display, shell::Edition edition, std::string program);
  ~X11Platform() override;

  // Asks the session's services everything the shell will ask about, and waits up to `seconds`
  // for their first answers: a one-time report has no later reading to wait for.
  void await_answers(double seconds);
  // A player that only speaks X11 tells of itself only by resetting the idle clock every few
  // seconds: while a window in front fills a screen and no source says who keeps it on, waits up
  // to `seconds` for such a reset.
  void await_player(double seconds);
  // The platform serves a one-time report: it never takes a fresh idle clock for a player's.
  void for_report() { report_ = true; }

  std::vector<shell::ScreenInfo> screens() override;
  shell::Point pointer() override;
  std::optional<shell::Rect> main_screen_frame() override;
  bool display_asleep(std::uint32_t number) override;
  bool screen_locked() override;
  void warp_pointer(shell::Point window_server) override;

  double seconds_since(shell::EventSource source, shell::EventType type) override;
  std::vector<shell::WindowEntry> window_list() override;
  std::int32_t own_pid() override;
  std::optional<std::int32_t> frontmost_pid() override;
  bool input_per_seat() override;
  std::vector<shell::AssertionEntry> power_assertions() override;

  std::optional<std::int64_t> read_integer(std::string_view key) override;
  std::optional<bool> read_bool(std::string_view key) override;
  void write_integer(std::string_view key, std::int64_t value) override;
  void write_bool(std::string_view key, bool value) override;

  std::optional<std::vector<std::uint8_t>> read_kept(std::string_view name) override;
  void keep(std::string_view name, std::span<const std::uint8_t> bytes) override;
  void forget_kept(std::string_view name) override;

  shell::WindowId create_overlay(const shell::Rect& frame) override;
  void destroy_window(shell::WindowId window) override;
  void set_window_frame(shell::WindowId window, const shell::Rect& frame) override;
  shell::Rect window_frame(shell::WindowId window) override;
  void order_front(shell::WindowId window) override;
  void order_out(shell::WindowId window) override;
  void set_window_level(shell::WindowId window, shell::WindowLevel level) override;
  void set_window_alpha(shell::WindowId window, double alpha) override;
  void set_window_fill(shell::WindowId window, shell::WindowFill fill) override;

  void begin_changes() override;
  void commit_changes() override;
  shell::LayerId create_layer(shell::WindowId window, shell::LayerKind kind) override;
  void remove_layer(shell::LayerId layer) override;
  void set_layer_frame(shell::LayerId layer, const shell::Rect& frame) override;
  void set_layer_opacity(shell::LayerId layer, float opacity) override;
  void set_layer_contents(shell::LayerId layer, shell::ImageId image) override;
  void set_layer_bounds(shell::LayerId layer, shell::Size size) override;
  void set_layer_anchor(shell::LayerId layer, shell::Point anchor) override;
  void set_layer_transform(shell::LayerId layer, const shell::Affine& transform) override;
  void set_layer_position(shell::LayerId layer, shell::Point position) override;
  void set_layer_hidden(shell::LayerId layer, bool hidden) override;

  shell::ImageId create_image(std::uint32_t width, std::uint32_t height,
                              std::span<const std::uint8_t> rgba) override;
  void release_image(shell::ImageId image) override;

  void set_status_title(std::string_view title) override;
  void set_menu(const std::vector<shell::MenuItem>& items, shell::MenuActions& actions) override;
  void set_item_title(shell::MenuItemId item, std::string_view title) override;
  void set_item_checked(shell::MenuItemId item, bool checked) override;
  bool item_checked(shell::MenuItemId item) override;
  void set_submenu(shell::MenuItemId item, const std::vector<shell::MenuItem>& items) override;

  shell::Edition edition() override { return edition_; }
  bool claim_instance() override;
  shell::DesktopWords words() override { return shell::kPlainWords; }
  std::vector<std::string> desktop_lines() override;
  bool has_updater() override { return false; }
  bool login_start_available() override { return autostart_.available(); }
  bool login_start() override { return autostart_.on(); }
  void set_login_start(bool on) override;
  void start_timer(double delay, std::function<void(double now)> fire) override;
  void run_aside(std::function<void()> work, std::function<void()> done) override {
    worker_.run(std::move(work), std::move(done));
  }
  bool runs_aside() override { return true; }
  void run_loop() override;
  void log(std::string_view line) override;

 private:
  struct Glass {
    std::unique_ptr<Overlay> overlay;
    shell::Rect frame;
    float alpha = 1;
    shell::WindowFill fill = shell::WindowFill::Clear;
  };

  // The monitors, the origin they give and the screens, read again when the desktop says they
  // changed or after a few seconds.
  const Origin& origin();
  std::vector<Monitor> monitors();
  void changed(shell::WindowId window);
  Scene scene_of(shell::WindowId id, const Glass& glass) const;
  Tray& tray();
  // The overlays' X windows.
  std::set<XWindow> own_windows() const;
  bool owns(XWindow window) const;
  // The window under which the overlays stay: a screen locker's, when one is up. Null when none.
  XWindow cover();
  // Whether a program has lately reset the server's idle clock, as players that only speak X11
  // do.
  bool idle_reset_by_program(std::int64_t now_us);
  std::optional<std::uint64_t> idle_ms();
  // The idle time asked of the server at most `kIdleReuseUs` before `now_us`: one tick asks it
  // for the players' resets and for the user's input alike, and each asking is a round trip.
  const IdleReading& idle_reading(std::int64_t now_us);
  // The idle clock read now: GNOME's, on XWayland, once its monitor answers.
  IdleClock clock();
  // Seconds since the seat's last input, as GNOME's monitor tells; not finite when unknown.
  double seat_seconds();
  void take_pointer_reply(unsigned int sequence);  // waits for it if need be
  void note(const std::string& problem);
  static void on_monitors_changed(GdkScreen* screen, gpointer self);
  static GdkFilterReturn on_root_event(GdkXEvent* event, GdkEvent*, gpointer self);
  static GdkFilterReturn on_any_event(GdkXEvent* event, GdkEvent*, gpointer self);

  GdkDisplay* gdk_;
  XDisplay* x_;
  XWindow root_;
  shell::Edition edition_;
  std::int64_t start_us_;
  Timers timers_;  // the timers still pending, dropped with the platform
  InputWatch input_;
  Settings settings_;
  Autostart autostart_;
  Instance instance_;
  keep::KeptFiles kept_;
  Buses buses_;
  LockWatch lock_;
  LockerWatch lockers_;
  InhibitorWatch inhibitors_;
  std::vector<std::unique_ptr<SessionManagerWatch>> managers_;
  BusFlag power_management_;
  InhibitService inhibit_service_;
  IdleResets resets_;
  bool xwayland_ = false;  // the X server is XWayland: it hears only input to X windows
  SeatIdleWatch seat_idle_;
  int moved_x_ = 0, moved_y_ = 0;  // where the pointer was last seen (root pixels)
  std::int64_t moved_us_ = 0;      // when it was last seen to move; monotonic
  XWindow cover_window_ = 0;       // the overlays' ceiling, as last read
  Images images_;
  std::map<shell::WindowId, Glass> windows_;
  WindowList window_list_;
  LayerTree layers_;
  std::set<shell::WindowId> dirty_;
  bool changing_ = false;
  shell::WindowId next_window_ = 1;
  std::unique_ptr<Tray> tray_;
  std::vector<Monitor> monitors_;
  std::vector<shell::ScreenInfo> screens_;
  Origin origin_;
  std::int64_t read_us_ = -1;            // when they were read; -1: read them again
  std::array<XAtom, 3> screen_atoms_{};  // the root properties that change the screens
  gulong monitors_handler_ = 0;
  std::set<std::string> noted_;
  Worker worker_;             // its jobs touch only what they own, so it may go at any time
  std::optional<Warp> warp_;  // the last time this program moved the pointer
  IdleReading idle_;          // the last idle time asked of the server
  // The pointer query sent last, when, and the last position a query gave (root pixels).
  std::optional<unsigned int> pointer_query_;
  std::int64_t pointer_asked_us_ = 0;
  int pointer_x_ = 0, pointer_y_ = 0;
  bool quitting_ = false;
  bool report_ = false;
};

}  // namespace linux_desktop
