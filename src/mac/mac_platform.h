#pragma once
// The macOS desktop: AppKit, Core Animation, Core Graphics and IOKit behind the shell's platform
// interface (each method does what platform.hpp says of it). Every method only translates; the
// shell core makes every decision. Objective-C++ with ARC: object pointers held here are strong
// and released with their holder; Core Foundation values are held in `CfOwned`.

#import <AppKit/AppKit.h>
#import <CoreGraphics/CoreGraphics.h>
#import <QuartzCore/QuartzCore.h>
#include <dispatch/dispatch.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "keep/kept_files.hpp"
#include "mac/mac_values.h"
#include "shell/platform.hpp"

namespace mac {

class MacPlatform final : public shell::Platform {
 public:
  MacPlatform();
  ~MacPlatform() override;
  MacPlatform(const MacPlatform&) = delete;
  MacPlatform& operator=(const MacPlatform&) = delete;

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
  std::vector<shell::AssertionEntry> power_assertions() override;

  std::optional<std::int64_t> read_integer(std::string_view key) override;
  std::optional<bool> read_bool(std::string_view key) override;
  void write_integer(std::string_view key, std::int64_t value) override;
  void write_bool(std::string_view key, bool value) override;

  std::optional<std::vector<std::uint8_t>> read_kept(std::string_view name) override;
  void forget_kept(std::string_view name) override;
  void keep(std::string_view name, std::span<const std::uint8_t> bytes) override;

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

  shell::Edition edition() override;
  bool claim_instance() override;
  shell::DesktopWords words() override { return shell::kMacWords; }
  bool has_updater() override;
  bool login_start_available() override;
  bool login_start() override;
  void set_login_start(bool on) override;
  void start_timer(double delay, std::function<void(double now)> fire) override;
  void run_aside(std::function<void()> work, std::function<void()> done) override;
  bool runs_aside() override { return true; }
  void run_loop() override;
  void log(std::string_view line) override;

 private:
  // An overlay window and its three full-window layers, by `LayerKind` (nil until made).
  struct Overlay {
    NSWindow* window = nil;
    CALayer* full[3] = {nil, nil, nil};
  };
  struct Layer {
    CALayer* layer = nil;
    shell::WindowId window = 0;
  };

  // The handles' objects; an unknown handle is a programming error and stops the program.
  Overlay& overlay(shell::WindowId window);
  CALayer* layer(shell::LayerId layer);
  NSMenuItem* item(shell::MenuItemId item);
  // The status item, made on first use (so --status never shows one).
  NSStatusItem* status_item();
  // Native menus and items from the menu model; items with an id are remembered.
  NSMenu* build_menu(NSString* title, const std::vector<shell::MenuItem>& items);
  void add_items(NSMenu* menu, const std::vector<shell::MenuItem>& items);
  NSMenuItem* build_item(const shell::MenuItem& model);
  // Forgets the ids of every item in `menu` and its submenus.
  void forget_items(NSMenu* menu);
  // The pictures kept between runs, in the user's caches folder; made on first use.
  keep::KeptFiles& kept();

  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  const NSTimeInterval* firing_due_ = nullptr;  // the due time of the timer firing now, if any
  dispatch_queue_t aside_ = nil;  // the serial queue of work kept off the ticks, once asked for
  std::unordered_map<shell::WindowId, Overlay> overlays_;
  std::unordered_map<shell::LayerId, Layer> layers_;
  std::unordered_map<shell::ImageId, CfOwned<CGImageRef>> images_;
  std::unordered_map<shell::MenuItemId, NSMenuItem*> items_;
  shell::WindowId next_window_ = 1;
  shell::LayerId next_layer_ = 1;
  shell::ImageId next_image_ = 1;
  NSStatusItem* status_item_ = nil;
  id menu_target_ = nil;  // the one "BorvAwakeMenuTarget" object
  bool updater_looked_for_ = false;
  id updater_ = nil;  // the update controller, when the bundle carries the framework
  std::unique_ptr<keep::KeptFiles> kept_;
  int instance_lock_ = -1;  // the open, locked file that makes this the edition's one copy
  bool kept_problem_told_ = false;
};

}  // namespace mac
