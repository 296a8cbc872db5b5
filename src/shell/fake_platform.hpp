#pragma once
// A desktop that exists only in memory, for tests and benchmarks. A test sets the desktop's plain
// fields (screens, pointer, windows, idle times, lock, settings) and reads back the record of
// what the shell did with it (windows, layers, images, menu, pointer warps, log lines). Time moves
// only when the test advances it, firing due timers in order. Misuse that a real desktop would
// punish (a layer changed outside a transaction, a value that is not finite, an image released
// twice or shown after its release) is written down in `problems`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/platform.hpp"

namespace shell {

class FakePlatform : public Platform {
 public:
  // --- The desktop, as the test sets it ------------------------------------------------------
  struct Desktop {
    std::vector<ScreenInfo> screens;
    std::set<std::uint32_t> asleep;  // numbers of the sleeping displays
    bool locked = false;
    Point pointer;
    std::optional<Rect> main_screen;   // the focused screen's frame
    std::vector<WindowEntry> windows;  // other applications' windows, front to back
    std::int32_t own_pid = 4242;
    std::optional<std::int32_t> frontmost_pid;
    std::vector<AssertionEntry> assertions;
    Edition edition = Edition::Awake;
    DesktopWords words = kMacWords;
    std::vector<std::string> lines;  // what the desktop withholds, for the status report
    bool per_seat = false;           // input is told for the seat, not for a screen
    bool updater = false;
    // Starting at login: whether the desktop offers it, whether it is on, and whether a change
    // is refused (the user's own arrangement stands in the way).
    bool login_start_available = false;
    bool login_start = false;
    bool login_start_refused = false;
    bool other_copy = false;  // another copy of this edition is running
    // When the last event of each type came from each source, on the fake's clock; a type not
    // listed last came a second before the clock started.
    std::map<std::pair<EventSource, EventType>, double> event_at;
  };
  Desktop desktop;

  // Settings, as stored across runs.
  std::map<std::string, std::int64_t, std::less<>> integers;
  std::map<std::string, bool, std::less<>> bools;
  // Pictures kept between runs, by name, and how often one was kept.
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> kept;
  std::size_t keeps = 0;
  std::size_t forgotten = 0;         // kept pictures dropped as damaged
  std::size_t screen_reads = 0;      // calls of `screens()`
  std::size_t images_to_refuse = 0;  // the next images asked for are refused, as by a full server

  // --- The record of what the shell did ------------------------------------------------------
  struct Overlay {
    Rect frame;
    WindowLevel level = WindowLevel::Floating;
    WindowFill fill = WindowFill::Clear;
    double alpha = 1;
    bool front = false;
    bool destroyed = false;
  };
  struct Layer {
    WindowId window = 0;
    LayerKind kind = LayerKind::Sprite;
    Rect frame;
    float opacity = 1;
    ImageId contents = 0;
    Size bounds;
    Point anchor{0.5, 0.5};
    Affine transform;
    Point position;
    bool hidden = false;
    bool removed = false;
    int contents_set = 0;  // how often its contents were set
  };
  struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // emptied on release
    bool released = false;
  };
  std::vector<Overlay> overlays;   // by id − 1
  std::vector<Layer> layers;       // by id − 1
  std::vector<Picture> images;     // by id − 1
  std::vector<Point> warps;        // window-server points
  std::vector<std::string> lines;  // logged
  std::vector<std::string> problems;
  std::string status_title;
  std::vector<MenuItem> menu;
  std::vector<bool> login_start_asks;  // each set_login_start, in order
  std::size_t commits = 0;

  // --- Driving it ----------------------------------------------------------------------------
  // The clock, in seconds.
  double now() const { return now_; }
  // Moves the clock on by `seconds`, firing every timer that falls due, in order, each with the
  // time it fell due at.
  void advance(double seconds);
  // Moves the clock on without firing anything, as if the process had been held up; the next
  // `advance` fires the overdue timers at once.
  void stall(double seconds);
  std::size_t pending_timers() const { return timers_.size(); }
  std::size_t timers_fired() const { return fired_; }
  // The delay the latest timer was armed with.
  double last_delay() const { return last_delay_; }
  // Jobs given to `run_aside` run at once unless held; held ones wait for `finish_aside`.
  bool aside = false;  // claims to run work aside, so that the shell gives it some
  bool hold_aside = false;
  std::size_t aside_run = 0;  // jobs run so far
  std::size_t aside_held() const { return held_.size(); }
  // Runs the first `count` held jobs (all by default), in the order they were given.
  void finish_aside(std::size_t count = SIZE_MAX);

  // Input, from both sources at the current time: a key, a click or scroll of `type`, or the
  // pointer moved to `p`. Each also counts as any input.
  void press_key() { input(EventType::KeyDown); }
  void click(EventType type) { input(type); }
  void move_pointer(Point p);
  void input(EventType type);

  // Chooses the menu item with `title`, anywhere in the menu, as a person would; false when
  // there is none.
  bool choose(std::string_view title);
  // Opens the menu, as a person would before choosing.
  void open_menu();
  // The menu item with `id` or `title`, anywhere in the menu, or null.
  const MenuItem* item(MenuItemId id) const;
  const MenuItem* item(std::string_view title) const;

  // Called by `run_loop`, standing in for the user's session; nothing by default.
  std::function<void()> session;

  // Images made and not yet released.
  std::size_t live_images() const;
  // Sprite layers not removed.
  std::size_t live_layers() const;
  // The overlays not destroyed.
  std::vector<WindowId> live_overlays() const;

  // --- Platform ------------------------------------------------------------------------------
  std::vector<ScreenInfo> screens() override {
    ++screen_reads;
    return desktop.screens;
  }
  Point pointer() override { return desktop.pointer; }
  std::optional<Rect> main_screen_frame() override { return desktop.main_screen; }
  bool display_asleep(std::uint32_t number) override;
  bool screen_locked() override { return desktop.locked; }
  void warp_pointer(Point window_server) override;
  double seconds_since(EventSource source, EventType type) override;
  std::vector<WindowEntry> window_list() override { return desktop.windows; }
  std::int32_t own_pid() override { return desktop.own_pid; }
  std::optional<std::int32_t> frontmost_pid() override { return desktop.frontmost_pid; }
  bool input_per_seat() override { return desktop.per_seat; }
  std::vector<AssertionEntry> power_assertions() override { return desktop.assertions; }
  std::optional<std::int64_t> read_integer(std::string_view key) override;
  std::optional<bool> read_bool(std::string_view key) override;
  void write_integer(std::string_view key, std::int64_t value) override;
  void write_bool(std::string_view key, bool value) override;

  std::optional<std::vector<std::uint8_t>> read_kept(std::string_view name) override;
  void keep(std::string_view name, std::span<const std::uint8_t> bytes) override;
  void forget_kept(std::string_view name) override;
  WindowId create_overlay(const Rect& frame) override;
  void destroy_window(WindowId window) override;
  void set_window_frame(WindowId window, const Rect& frame) override;
  Rect window_frame(WindowId window) override;
  void order_front(WindowId window) override;
  void order_out(WindowId window) override;
  void set_window_level(WindowId window, WindowLevel level) override;
  void set_window_alpha(WindowId window, double alpha) override;
  void set_window_fill(WindowId window, WindowFill fill) override;
  void begin_changes() override;
  void commit_changes() override;
  LayerId create_layer(WindowId window, LayerKind kind) override;
  void remove_layer(LayerId layer) override;
  void set_layer_frame(LayerId layer, const Rect& frame) override;
  void set_layer_opacity(LayerId layer, float opacity) override;
  void set_layer_contents(LayerId layer, ImageId image) override;
  void set_layer_bounds(LayerId layer, Size size) override;
  void set_layer_anchor(LayerId layer, Point anchor) override;
  void set_layer_transform(LayerId layer, const Affine& transform) override;
  void set_layer_position(LayerId layer, Point position) override;
  void set_layer_hidden(LayerId layer, bool hidden) override;
  ImageId create_image(std::uint32_t width, std::uint32_t height,
                       std::span<const std::uint8_t> rgba) override;
  void release_image(ImageId image) override;
  void set_status_title(std::string_view title) override { status_title = title; }
  void set_menu(const std::vector<MenuItem>& items, MenuActions& actions) override;
  void set_item_title(MenuItemId item, std::string_view title) override;
  void set_item_checked(MenuItemId item, bool checked) override;
  bool item_checked(MenuItemId item) override;
  void set_submenu(MenuItemId item, const std::vector<MenuItem>& items) override;
  Edition edition() override { return desktop.edition; }
  bool claim_instance() override { return !desktop.other_copy; }
  DesktopWords words() override { return desktop.words; }
  std::vector<std::string> desktop_lines() override { return desktop.lines; }
  bool has_updater() override { return desktop.updater; }
  bool login_start_available() override { return desktop.login_start_available; }
  bool login_start() override;
  void set_login_start(bool on) override;
  void start_timer(double delay, std::function<void(double now)> fire) override;
  void run_aside(std::function<void()> work, std::function<void()> done) override;
  bool runs_aside() override { return aside; }
  void run_loop() override;
  void log(std::string_view line) override { lines.emplace_back(line); }

 private:
  struct Timer {
    double due;
    std::uint64_t order;
    std::function<void(double)> fire;
  };
  void problem(std::string text) { problems.push_back(std::move(text)); }
  Overlay* overlay(WindowId id, std::string_view call);
  // The layer `id` for a change by `call`: checked to be live and inside a transaction.
  Layer* change(LayerId id, std::string_view call);
  MenuItem* find(MenuItemId id);
  void check_finite(std::string_view call, std::initializer_list<double> values);

  double now_ = 0;
  std::vector<Timer> timers_;
  std::uint64_t timer_order_ = 0;
  std::size_t fired_ = 0;
  double last_delay_ = 0;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held_;
  bool changing_ = false;
  std::vector<LayerId> touched_;  // changed in the open transaction
  MenuActions* actions_ = nullptr;
};

}  // namespace shell
