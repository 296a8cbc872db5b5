#pragma once
// The one door between the application's behaviour and a desktop. The shell core asks its
// questions and gives its orders only through `Platform`, in its own plain terms: no AppKit, X11
// or GTK type appears here. A backend translates each call and nothing more; whatever can be
// decided without the operating system is decided in the core, where the tests reach it.
//
// Coordinates are the shell's: points, origin at the bottom left of the first screen, y up,
// except where a call says "window-server points" (origin at the top left of the first screen,
// y down). Times are seconds on the backend's monotonic clock, handed to the core by the timer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/words.hpp"

namespace shell {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its origin (the corner nearest the coordinate origin) and size.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One screen as the desktop lists it.
struct ScreenInfo {
  std::string name;          // the name a person knows it by; what --screen matches
  Rect frame;                // the whole screen, in points
  Rect visible;              // the frame less the menu bar, Dock or panels
  double scale = 1;          // pixels per point
  std::uint32_t number = 0;  // stable while the screen is connected; 0 when unknown
  friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// The two event sources whose idle times are read.
enum class EventSource : std::uint8_t { HidSystem, CombinedSession };

// The kinds of input whose idle time is read, by their event-type numbers.
enum class EventType : std::uint32_t {
  LeftMouseDown = 1,
  RightMouseDown = 3,
  KeyDown = 10,
  ScrollWheel = 22,
  OtherMouseDown = 25,
  AnyInput = 0xFFFFFFFFu,
};

// One entry of the window server's list of on-screen windows, as raw as it comes. A number is
// empty when it is missing or not a number; the owner is empty when missing or not text.
struct WindowEntry {
  std::optional<double> layer;  // 0 for ordinary application windows
  std::optional<double> owner_pid;
  std::optional<double> alpha;   // 0 to 1
  std::optional<double> number;  // the window's number
  // The bounds in window-server points; all four are present only when the bounds are.
  std::optional<double> x, y, width, height;
  std::optional<std::string> owner;  // the owning application's name
  friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

// One power assertion held by a process, as the power manager lists it.
struct AssertionEntry {
  std::int32_t pid = 0;
  std::optional<std::string> type;          // the assertion type's name, when it is text
  std::optional<std::string> process_name;  // when it is text
  friend bool operator==(const AssertionEntry&, const AssertionEntry&) = default;
};

// Which of the two applications this executable is running as.
enum class Edition : std::uint8_t { Awake, Saver };

// Handles the backend hands out; 0 is never a valid one.
using WindowId = std::uint32_t;
using LayerId = std::uint32_t;
using ImageId = std::uint32_t;
using MenuItemId = std::uint32_t;

// Where an overlay window stands: above ordinary windows, or above everything (Night Time).
enum class WindowLevel : std::uint8_t { Floating, ScreenSaver };

// An overlay window's own background: clear for the glass, black for the shimmer tint.
enum class WindowFill : std::uint8_t { Clear, Black };

// The layers of a glass window. The three full-window layers stack in this order, bottom to top:
// `Shade` (black, opacity 0 when made), `Stage` (holds the sprite layers), `Veil` (black, opacity
// 0 when made). `Sprite` layers live inside the window's `Stage` layer, later ones in front, and
// fit their image to their bounds.
enum class LayerKind : std::uint8_t { Shade, Stage, Veil, Sprite };

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty), in the shell's y-up points.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  friend bool operator==(const Affine&, const Affine&) = default;
};

// What a menu item does when chosen. The first seven reach the shell through `MenuActions`; the
// backend carries out the last two itself.
enum class MenuAction : std::uint8_t {
  None,
  Summon,
  Play,
  NightAfter,
  ToggleIdle,
  ToggleDisplay,
  TogglePause,
  ToggleLoginStart,
  CheckForUpdates,
  Quit,
};

// One item of the shell's menu model. Items the shell changes later carry an id.
struct MenuItem {
  MenuItemId id = 0;  // 0: never changed after it is built
  std::string title;  // empty for a separator
  bool separator = false;
  MenuAction action = MenuAction::None;
  std::int64_t tag = 0;
  bool checked = false;
  bool has_submenu = false;  // a submenu is attached, even an empty one
  std::vector<MenuItem> submenu;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Where the backend sends a chosen menu item whose action is one of the first seven, and word
// that the menu is about to open.
class MenuActions {
 public:
  virtual ~MenuActions() = default;
  // `sender` is the chosen item's id, `tag` its tag.
  virtual void choose(MenuAction action, std::int64_t tag, MenuItemId sender) = 0;
  // The user is opening the menu: items that mirror the system's state read it again now.
  virtual void menu_opening() {}
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Screens and the pointer ---------------------------------------------------------------
  // Every screen, in the desktop's order (the first is the one the coordinates start from).
  virtual std::vector<ScreenInfo> screens() = 0;
  // The pointer, in points.
  virtual Point pointer() = 0;
  // The frame of the screen that has the keyboard focus, when there is one.
  virtual std::optional<Rect> main_screen_frame() = 0;
  // Whether the display with this number sleeps; never asked for number 0.
  virtual bool display_asleep(std::uint32_t number) = 0;
  // Whether the session's screen is locked; false when that cannot be told.
  virtual bool screen_locked() = 0;
  // Moves the pointer to a spot given in window-server points.
  virtual void warp_pointer(Point window_server) = 0;

  // --- Raw readings the probes' rules work on -----------------------------------------------
  // Seconds since the last event of `type` from `source`; not finite when unknown.
  virtual double seconds_since(EventSource source, EventType type) = 0;
  // The on-screen windows, front to back, desktop elements left out.
  virtual std::vector<WindowEntry> window_list() = 0;
  // This process's pid.
  virtual std::int32_t own_pid() = 0;
  // The pid of the application that has the keyboard focus, when there is one.
  virtual std::optional<std::int32_t> frontmost_pid() = 0;
  // Whether the desktop tells input only for the whole seat, not for the screen it went to (a
  // compositor that keeps the pointer and the focus to itself): then a key down, which then
  // stands for any input, counts as use of every screen.
  virtual bool input_per_seat() { return false; }
  // Every power assertion of every process, by process.
  virtual std::vector<AssertionEntry> power_assertions() = 0;

  // --- Settings that persist across runs -----------------------------------------------------
  virtual std::optional<std::int64_t> read_integer(std::string_view key) = 0;
  virtual std::optional<bool> read_bool(std::string_view key) = 0;
  virtual void write_integer(std::string_view key, std::int64_t value) = 0;
  virtual void write_bool(std::string_view key, bool value) = 0;

  // --- Pictures kept between runs ------------------------------------------------------------
  // The bytes an earlier run of this same build of the program kept under `name`, or nothing.
  // Names are made of lowercase letters, digits and dashes.
  virtual std::optional<std::vector<std::uint8_t>> read_kept(std::string_view name) = 0;
  // Keeps `bytes` under `name` for later runs, as far as there is room; best effort.
  virtual void keep(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // Drops what is kept under `name`: its bytes turned out to be damaged.
  virtual void forget_kept(std::string_view name) = 0;

  // --- Overlay windows -----------------------------------------------------------------------
  // A borderless, transparent, click-through window over `frame`, on every workspace, at the
  // floating level, with a clear fill; not yet shown.
  virtual WindowId create_overlay(const Rect& frame) = 0;
  // Orders the window out if needed and releases it with its layers.
  virtual void destroy_window(WindowId window) = 0;
  virtual void set_window_frame(WindowId window, const Rect& frame) = 0;
  // The window's frame as the desktop has it now.
  virtual Rect window_frame(WindowId window) = 0;
  // Shows the window in front without making it key; hides it.
  virtual void order_front(WindowId window) = 0;
  virtual void order_out(WindowId window) = 0;
  virtual void set_window_level(WindowId window, WindowLevel level) = 0;
  // The whole window's opacity, 0 to 1 (the shimmer tint fades with it).
  virtual void set_window_alpha(WindowId window, double alpha) = 0;
  virtual void set_window_fill(WindowId window, WindowFill fill) = 0;

  // --- Layers inside a glass window, changed only between begin_changes and commit_changes ---
  virtual void begin_changes() = 0;
  // Shows every change since begin_changes at once, with no animation between them.
  virtual void commit_changes() = 0;
  virtual LayerId create_layer(WindowId window, LayerKind kind) = 0;
  // Takes a sprite layer out of its window and releases it.
  virtual void remove_layer(LayerId layer) = 0;
  // The frame of a full-window layer, in points relative to the window's bottom left.
  virtual void set_layer_frame(LayerId layer, const Rect& frame) = 0;
  virtual void set_layer_opacity(LayerId layer, float opacity) = 0;
  // A sprite layer's picture, fitted to its bounds.
  virtual void set_layer_contents(LayerId layer, ImageId image) = 0;
  virtual void set_layer_bounds(LayerId layer, Size size) = 0;
  // The point of the bounds, as fractions from the bottom left, that sits at the position.
  virtual void set_layer_anchor(LayerId layer, Point anchor) = 0;
  virtual void set_layer_transform(LayerId layer, const Affine& transform) = 0;
  // Where the anchor sits, in points relative to the window's bottom left.
  virtual void set_layer_position(LayerId layer, Point position) = 0;
  virtual void set_layer_hidden(LayerId layer, bool hidden) = 0;

  // --- Images --------------------------------------------------------------------------------
  // An image of `width` × `height` pixels from premultiplied RGBA bytes, rows top first, packed.
  virtual ImageId create_image(std::uint32_t width, std::uint32_t height,
                               std::span<const std::uint8_t> rgba) = 0;
  virtual void release_image(ImageId image) = 0;

  // --- The menu ------------------------------------------------------------------------------
  // The status item's title.
  virtual void set_status_title(std::string_view title) = 0;
  // Builds the native menu from `items` and attaches it to the status item; chosen items go to
  // `actions`, which outlives the menu.
  virtual void set_menu(const std::vector<MenuItem>& items, MenuActions& actions) = 0;
  virtual void set_item_title(MenuItemId item, std::string_view title) = 0;
  virtual void set_item_checked(MenuItemId item, bool checked) = 0;
  virtual bool item_checked(MenuItemId item) = 0;
  // Replaces every item of the submenu attached to `item`.
  virtual void set_submenu(MenuItemId item, const std::vector<MenuItem>& items) = 0;

  // --- The application -----------------------------------------------------------------------
  virtual Edition edition() = 0;
  // Claims this edition's one running copy for as long as the platform lives; false when another
  // copy of the same edition already holds it.
  virtual bool claim_instance() = 0;
  // How the log names this computer.
  virtual DesktopWords words() = 0;
  // What this desktop lets the program see and what it cannot, one line each (no newline), for
  // the status report: which backend runs, which idle clock and window list it reads, and what
  // the desktop withholds. Empty where nothing needs saying.
  virtual std::vector<std::string> desktop_lines() { return {}; }
  // Whether an update controller exists, so the menu offers to check for updates.
  virtual bool has_updater() = 0;
  // Whether this desktop can start this edition at login, so the menu offers it.
  virtual bool login_start_available() = 0;
  // Whether this edition starts at login, as the system has it now; false when unavailable.
  virtual bool login_start() = 0;
  // Asks the system to start this edition at login, or not; best effort (a backend that cannot,
  // or that finds the user's own arrangement in the way, logs why and leaves it).
  virtual void set_login_start(bool on) = 0;
  // Arms one one-shot timer; after `delay` seconds it calls `fire` once with the monotonic time.
  // Armed while another timer fires, the delay counts from when that one was due (`due_time`),
  // so that a tick arming the next keeps the frames' cadence whatever the tick cost.
  virtual void start_timer(double delay, std::function<void(double now)> fire) = 0;
  // Runs `work` away from the ticks, then `done` on the event loop once `work` has finished; jobs
  // finish in the order they were given. `work` must touch nothing but what it owns: it may run
  // on another thread. A backend without such a place runs both here and now, in order.
  virtual void run_aside(std::function<void()> work, std::function<void()> done) {
    work();
    done();
  }
  // Whether `run_aside` runs its work away from the ticks; work is given ahead only if so.
  virtual bool runs_aside() { return false; }
  // Runs the event loop until the application quits.
  virtual void run_loop() = 0;
  // Writes one line (no newline in it) to standard error.
  virtual void log(std::string_view line) = 0;
};

}  // namespace shell
