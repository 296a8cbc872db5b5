#pragma once
// The shell's platform on a Wayland compositor with a layer shell, through GTK's Wayland
// backend: overlays are layer surfaces above everything, the idle time comes from the
// compositor's idle notifications, windows from sway's IPC where it runs. What is not X in the
// X11 backend (settings, kept pictures, the tray, the session's services) is shared with it.

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "keep/kept_files.hpp"
#include "linux/autostart.hpp"
#include "linux/instance.hpp"
#include "linux/layer_tree.hpp"
#include "linux/linux_bus.hpp"
#include "linux/linux_inhibit.hpp"
#include "linux/linux_keepers.hpp"
#include "linux/linux_lock.hpp"
#include "linux/linux_loop.hpp"
#include "linux/linux_menu.hpp"
#include "linux/linux_paint.hpp"
#include "linux/linux_scene.hpp"
#include "linux/linux_settings.hpp"
#include "linux/overlay_area.hpp"
#include "linux/worker.hpp"
#include "shell/platform.hpp"
#include "wayland/idle_clock.hpp"
#include "wayland/sway_ipc.hpp"
#include "wayland/wayland_globals.hpp"

namespace wayland_desktop {

class WaylandPlatform final : public shell::Platform {
 public:
  // Runs on GTK's display, already opened on Wayland; `edition` from the program's name,
  // `program` the absolute path it was started by (what starts it at login).
  WaylandPlatform(GdkDisplay* display, shell::Edition edition, std::string program);
  ~WaylandPlatform() override;

  // Asks the session's services everything the shell will ask about, and waits up to `seconds`
  // for their first answers: a one-time report has no later reading to wait for.
  void await_answers(double seconds);

  std::vector<shell::ScreenInfo> screens() override;
  shell::Point pointer() override;
  std::optional<shell::Rect> main_screen_frame() override;
  bool display_asleep(std::uint32_t) override { return false; }
  bool screen_locked() override;
  void warp_pointer(shell::Point) override {}

  double seconds_since(shell::EventSource source, shell::EventType type) override;
  std::vector<shell::WindowEntry> window_list() override;
  std::int32_t own_pid() override;
  std::optional<std::int32_t> frontmost_pid() override;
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
  void set_window_level(shell::WindowId, shell::WindowLevel) override {}
  void set_window_alpha(shell::WindowId window, double alpha) override;
  void set_window_fill(shell::WindowId window, shell::WindowFill fill) override;

  void begin_changes() override { changing_ = true; }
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
  bool input_per_seat() override { return true; }
  void run_loop() override;
  void log(std::string_view line) override;

 private:
  // One overlay: a layer surface over one output.
  struct Glass {
    GtkWidget* window = nullptr;
    shell::Rect frame;
    GdkMonitor* monitor = nullptr;
    float alpha = 1;
    shell::WindowFill fill = shell::WindowFill::Clear;
    linux_desktop::Scene shown;  // what the surface shows, or will at its next paint
    linux_desktop::Box area;     // the part of the window the surface covers, in window points
  };
  // A screen and its monitor, held until the screens are read again.
  struct Screen {
    shell::ScreenInfo info;
    GdkMonitor* monitor = nullptr;
  };

  const std::vector<Screen>& read_screens();
  void release_screens();
  GdkMonitor* monitor_for(const shell::Rect& frame);
  void place(Glass& glass);
  // Makes the surface cover `area` of its window, and paints it whole.
  void cover(Glass& glass, const linux_desktop::Box& area);
  void changed(shell::WindowId window);
  double now() const;
  void note(const std::string& problem);
  static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static void on_monitors_changed(GdkDisplay* display, GdkMonitor* monitor, gpointer self);

  GdkDisplay* gdk_;
  shell::Edition edition_;
  std::int64_t start_us_;
  linux_desktop::Timers timers_;
  linux_desktop::Worker worker_;  // its jobs touch only what they own, so it may go at any time
  linux_desktop::Settings settings_;
  linux_desktop::Autostart autostart_;
  linux_desktop::Instance instance_;
  keep::KeptFiles kept_;
  linux_desktop::Buses buses_;
  linux_desktop::LockWatch lock_;
  linux_desktop::InhibitorWatch inhibitors_;
  linux_desktop::BusFlag power_management_;
  linux_desktop::InhibitService inhibit_service_;
  Globals globals_;
  std::optional<IdleClock> idle_;
  SwayIpc sway_;
  linux_desktop::Images images_;
  linux_desktop::LayerTree layers_;
  std::map<shell::WindowId, Glass> windows_;
  std::set<shell::WindowId> dirty_;
  bool changing_ = false;
  shell::WindowId next_window_ = 1;
  std::unique_ptr<linux_desktop::Tray> tray_;
  std::vector<Screen> screens_;
  std::int64_t screens_read_us_ = -1;             // when they were read; -1: read them again
  bool names_stale_ = false;                      // outputs came or went since the names were asked
  std::map<GdkMonitor*, std::uint32_t> numbers_;  // each output's number while it is there
  std::uint32_t next_number_ = 1;
  std::set<std::string> noted_;
};

}  // namespace wayland_desktop
