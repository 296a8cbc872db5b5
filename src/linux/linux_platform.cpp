#include "linux/linux_platform.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "keep/xdg.hpp"
#include "linux/linux_screens.hpp"
#include "linux/linux_windows.hpp"
#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// How long a reading of the screens is trusted when the desktop announces no change: monitors
// announce themselves, and window managers announce panels through the work area, but a
// display's name or a panel under a quiet window manager can change unannounced.
constexpr std::int64_t kScreensKeepUs = 5'000'000;

// The root window's properties that change the screens: the work area, and the client list,
// since a panel that comes or goes takes its reservation along; a desktop switch may move panels.
constexpr std::array<const char*, 3> kScreenAtoms{"_NET_WORKAREA", "_NET_CLIENT_LIST",
                                                  "_NET_CURRENT_DESKTOP"};

// How often the pointer is asked for while the tick reads it: each answer wakes the program up,
// which costs about as much as drawing a frame.
constexpr std::int64_t kPointerEveryUs = 100'000;

// How long a reading of the idle time is passed on instead of asking the server again.
constexpr std::int64_t kIdleReuseUs = 5'000;

// The session managers of the GNOME kind that list inhibitors with their windows.
constexpr const char* kSessionManagers[] = {"org.gnome.SessionManager", "org.mate.SessionManager",
                                            "org.cinnamon.SessionManager"};

// Room for every picture of one bear size at 1080p several times over; a 4K screen's pictures
// are four times as big, and the most common of them still fit.
constexpr std::uintmax_t kKeptBudget = std::uintmax_t{128} << 20;

}  // namespace

X11Platform::X11Platform(GdkDisplay* display, shell::Edition edition, std::string program)
    : gdk_(display),
      x_(gdk_x11_display_get_xdisplay(display)),
      root_(DefaultRootWindow(x_)),
      edition_(edition),
      start_us_(g_get_monotonic_time()),
      timers_(start_us_),
      input_(DisplayString(x_), start_us_),
      settings_(settings_folder(edition),
                edition == shell::Edition::Saver ? settings_folder(shell::Edition::Awake) : ""),
      autostart_(autostart_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), edition,
                 std::move(program)),
      // Not GLib's cache folder: it takes a relative XDG_CACHE_HOME, which the XDG rules ignore.
      kept_(keep::xdg_folder(g_getenv("XDG_CACHE_HOME"), g_get_home_dir(), ".cache") / "borv-awake",
            "/proc/self/exe", kKeptBudget),
      lockers_(x_),
      power_management_(BusFlag::Source{
          "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
          "org.freedesktop.PowerManagement.Inhibit", "HasInhibit", nullptr, "(b)",
          "org.freedesktop.PowerManagement.Inhibit", "HasInhibitChanged", nullptr,
          active_from_signal}),
      window_list_(x_) {
  int opcode = 0, event = 0, error = 0;
  xwayland_ = through_xwayland(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                               XQueryExtension(x_, "XWAYLAND", &opcode, &event, &error));
  for (const char* manager : kSessionManagers) {
    managers_.push_back(std::make_unique<SessionManagerWatch>(manager));
  }
  if (!settings_.problem().empty()) note(settings_.problem());
  // Interned once: each root property change is checked against them.
  XInternAtoms(x_, const_cast<char**>(kScreenAtoms.data()), static_cast<int>(kScreenAtoms.size()),
               False, screen_atoms_.data());
  images_.send_to(x_, DefaultScreen(x_));
  monitors_handler_ = g_signal_connect(gdk_display_get_default_screen(display), "monitors-changed",
                                       G_CALLBACK(on_monitors_changed), this);
  // Panels and windows coming and going change the root window's lists and work area; windows
  // moving, resizing, restacking, showing and hiding are announced to the root window's clients
  // as changes of its children.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x_, root_, &attributes)) {
    XSelectInput(x_, root_,
                 attributes.your_event_mask | PropertyChangeMask | SubstructureNotifyMask);
  }
  gdk_window_add_filter(gdk_get_default_root_window(), on_root_event, this);
  // The listed windows' own properties change on windows GDK does not know.
  gdk_window_add_filter(nullptr, on_any_event, this);
}

X11Platform::~X11Platform() {
  g_signal_handler_disconnect(gdk_display_get_default_screen(gdk_), monitors_handler_);
  gdk_window_remove_filter(gdk_get_default_root_window(), on_root_event, this);
  gdk_window_remove_filter(nullptr, on_any_event, this);
  windows_.clear();
  tray_.reset();
}

void X11Platform::on_monitors_changed(GdkScreen*, gpointer self) {
  static_cast<X11Platform*>(self)->read_us_ = -1;
}

GdkFilterReturn X11Platform::on_root_event(GdkXEvent* native, GdkEvent*, gpointer self) {
  auto* platform = static_cast<X11Platform*>(self);
  const auto* event = static_cast<const XEvent*>(native);
  switch (event->type) {
    case PropertyNotify: {
      const Atom changed = event->xproperty.atom;
      platform->lockers_.status_changed(changed);
      const auto& screens = platform->screen_atoms_;
      if (std::find(screens.begin(), screens.end(), changed) != screens.end()) {
        platform->read_us_ = -1;
      }
      if (platform->window_list_.root_changes(changed)) platform->window_list_.changed();
      break;
    }
    // Override-redirect windows (the overlays among them) are never listed, but a locker's
    // may cover the screen; the overlays' own raises change nothing.
    case ConfigureNotify:
      if (!event->xconfigure.override_redirect) platform->window_list_.changed();
      if (!platform->owns(event->xconfigure.window)) platform->lockers_.children_changed();
      break;
    case MapNotify:
      if (!event->xmap.override_redirect) platform->window_list_.changed();
      if (!platform->owns(event->xmap.window)) platform->lockers_.children_changed();
      break;
    case UnmapNotify:
    case DestroyNotify:
    case ReparentNotify:
    case CirculateNotify:
    case GravityNotify:
      platform->window_list_.changed();
      platform->lockers_.children_changed();
      break;
    default:
      break;
  }
  return GDK_FILTER_CONTINUE;
}

GdkFilterReturn X11Platform::on_any_event(GdkXEvent* native, GdkEvent*, gpointer self) {
  auto* platform = static_cast<X11Platform*>(self);
  const auto* event = static_cast<const XEvent*>(native);
  if (event->type == PropertyNotify &&
      platform->window_list_.changes(event->xproperty.window, event->xproperty.atom)) {
    platform->window_list_.changed();
  }
  return GDK_FILTER_CONTINUE;
}

std::vector<Monitor> X11Platform::monitors() {
  origin();
  return monitors_;
}

const Origin& X11Platform::origin() {
  const std::int64_t now = g_get_monotonic_time();
  if (read_us_ < 0 || now - read_us_ > kScreensKeepUs) {
    const PixelRect root = read_root(x_, root_);
    if (std::optional<std::vector<Monitor>> monitors = read_monitors(x_, root_)) {
      monitors_ = std::move(*monitors);
    } else {
      note(
          "the X server has no RandR 1.5 to tell its monitors: the whole root window is one "
          "screen");
      monitors_ = {whole_root(root)};
    }
    const double scale = gdk_window_get_scale_factor(
        gdk_screen_get_root_window(gdk_display_get_default_screen(gdk_)));
    origin_ = origin_of(monitors_, root.height, scale);
    screens_ = shell_screens(monitors_, read_struts(x_, root_), read_work_area(x_, root_),
                             root.width, root.height, origin_.scale);
    read_us_ = now;
  }
  return origin_;
}

// --- Screens and the pointer -------------------------------------------------------------------

std::vector<shell::ScreenInfo> X11Platform::screens() {
  origin();
  return screens_;
}

shell::Point X11Platform::pointer() {
  // The tick reads the pointer sixty times a second. Waiting for the server's answer each time
  // cost more than a frame's painting, so a reading takes the answer to the query sent before,
  // which has long arrived, and sends the next. Even unanswered, a query costs a write to the
  // server of its own, ahead of the frame's drawing, and its answer wakes the program, so one
  // goes out only every few ticks: the position given can be two query intervals and two ticks
  // old, about a quarter of a second, which is still well inside the hold after activity.
  // A reply still missing is waited for.
  xcb_connection_t* c = XGetXCBConnection(x_);
  const std::int64_t now = g_get_monotonic_time();
  if (!pointer_query_) {  // the very first reading
    take_pointer_reply(xcb_query_pointer(c, root_).sequence);
  } else if (now - pointer_asked_us_ >= kPointerEveryUs) {
    take_pointer_reply(*pointer_query_);
  } else {
    return to_shell(origin(), pointer_x_, pointer_y_);
  }
  pointer_query_ = xcb_query_pointer(c, root_).sequence;
  pointer_asked_us_ = now;
  return to_shell(origin(), pointer_x_, pointer_y_);
}

void X11Platform::take_pointer_reply(unsigned int sequence) {
  xcb_generic_error_t* error = nullptr;
  if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
          XGetXCBConnection(x_), xcb_query_pointer_cookie_t{sequence}, &error)) {
    pointer_x_ = reply->root_x;
    pointer_y_ = reply->root_y;
    std::free(reply);
  }
  std::free(error);
}

std::optional<shell::Rect> X11Platform::main_screen_frame() {
  const std::vector<Monitor> all = monitors();
  if (all.empty()) return std::nullopt;
  const Origin& o = origin();
  if (const auto active = read_active_frame(x_, root_)) {
    const double cx = active->x + active->width / 2.0, cy = active->y + active->height / 2.0;
    for (const Monitor& m : all) {
      const PixelRect& f = m.frame;
      if (cx >= f.x && cx < f.x + f.width && cy >= f.y && cy < f.y + f.height) {
        return to_shell(o, f);
      }
    }
  }
  // With no focused window the first screen (the primary) has the keyboard.
  const auto first =
      std::find_if(all.begin(), all.end(), [](const Monitor& m) { return m.primary; });
  return to_shell(o, (first == all.end() ? all.front() : *first).frame);
}

bool X11Platform::display_asleep(std::uint32_t) { return asleep(read_dpms(x_)); }

bool X11Platform::screen_locked() {
  const bool told = lock_.locked(buses_, g_get_monotonic_time());
  return lockers_.locked(root_, monitors(), own_windows()) || told;
}

std::set<XWindow> X11Platform::own_windows() const {
  std::set<XWindow> own;
  for (const auto& [_, glass] : windows_) own.insert(glass.overlay->xid());
  return own;
}

bool X11Platform::owns(XWindow window) const {
  return std::ranges::any_of(windows_,
                             [&](const auto& entry) { return entry.second.overlay->xid() == window; });
}

XWindow X11Platform::cover() {
  return lockers_.cover(root_, monitors(), own_windows()).value_or(0);
}

void X11Platform::warp_pointer(shell::Point window_server) {
  const shell::Point p = root_from_window_server(origin(), window_server);
  const auto idle = idle_ms();
  idle_.asked_us = -1;  // the server counts the warp as input
  xcb_connection_t* c = XGetXCBConnection(x_);
  if (pointer_query_) xcb_discard_reply(c, *pointer_query_);  // it may predate the warp
  {
    ErrorTrap trap(x_);
    XWarpPointer(x_, None, root_, 0, 0, 0, 0, static_cast<int>(std::lround(p.x)),
                 static_cast<int>(std::lround(p.y)));
    XFlush(x_);
  }
  // Where the server really put the pointer (it keeps it on the monitors), asked at once, so
  // that a user who moves it right after is not taken for the warp.
  take_pointer_reply(xcb_query_pointer(c, root_).sequence);
  pointer_query_ = xcb_query_pointer(c, root_).sequence;
  pointer_asked_us_ = g_get_monotonic_time();
  if (idle) {
    warp_ = Warp{.at_us = g_get_monotonic_time(),
                 .idle_before_ms = *idle,
                 .rest_x = pointer_x_,
                 .rest_y = pointer_y_};
  }
}

// --- Raw readings --------------------------------------------------------------------------------

std::optional<std::uint64_t> X11Platform::idle_ms() {
  if (warp_ &&
      acted_since(*warp_, pointer_x_, pointer_y_, input_.last(shell::EventType::AnyInput))) {
    warp_.reset();
  }
  const auto idle = input_.idle_ms(x_);
  if (!idle) return std::nullopt;
  return user_idle_ms(*idle, warp_, g_get_monotonic_time());
}

const IdleReading& X11Platform::idle_reading(std::int64_t now_us) {
  if (idle_.asked_us < 0 || now_us < idle_.asked_us || now_us - idle_.asked_us > kIdleReuseUs) {
    idle_ = {idle_ms(), now_us};
  }
  return idle_;
}

IdleClock X11Platform::clock() {
  if (!xwayland_) return IdleClock::X;
  seat_idle_.follow(buses_.session(), g_get_monotonic_time());
  const IdleClock chosen = choose_clock(xwayland_, seat_idle_.present());
  if (chosen == IdleClock::XOnlySeen && seat_idle_.present() == false) {
    note("on XWayland without GNOME's idle monitor: only input to X windows is seen, not input "
         "to native Wayland windows");
  }
  return chosen;
}

double X11Platform::seat_seconds() {
  const std::int64_t now = g_get_monotonic_time();
  const std::optional<std::int64_t> last = seat_idle_.last_input_us(now);
  if (!last) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(std::max<std::int64_t>(now - *last, 0)) / 1e6;
}

double X11Platform::seconds_since(shell::EventSource, shell::EventType type) {
  // Through XWayland with GNOME's monitor the seat's clock joins the server's: the most recent
  // input either heard counts. A key down then stands for any input (`input_per_seat`).
  const bool seat = clock() == IdleClock::Seat;
  if (type == shell::EventType::AnyInput) {
    // The shell asks each event source in turn, and the X server has one answer for both: a
    // reading a moment old is passed on, aged by that moment, instead of asking again.
    const std::int64_t now = g_get_monotonic_time();
    const IdleReading& reading = idle_reading(now);
    const double x =
        reading.ms ? static_cast<double>(*reading.ms) / 1000 +
                         static_cast<double>(now - reading.asked_us) / 1e6
                   : std::numeric_limits<double>::quiet_NaN();
    return seat ? most_recent(x, seat_seconds()) : x;
  }
  const double x = input_.watching()
                       ? static_cast<double>(g_get_monotonic_time() - input_.last(type)) / 1e6
                       : std::numeric_limits<double>::quiet_NaN();
  return seat && type == shell::EventType::KeyDown ? most_recent(x, seat_seconds()) : x;
}

bool X11Platform::input_per_seat() { return clock() == IdleClock::Seat; }

std::vector<std::string> X11Platform::desktop_lines() {
  return x11_desktop_lines(xwayland_, clock());
}

std::vector<shell::WindowEntry> X11Platform::window_list() {
  return window_list_.read(root_, origin(), own_pid(), g_get_monotonic_time());
}

std::int32_t X11Platform::own_pid() { return static_cast<std::int32_t>(getpid()); }

std::optional<std::int32_t> X11Platform::frontmost_pid() { return read_active_pid(x_, root_); }

std::vector<shell::AssertionEntry> X11Platform::power_assertions() {
  const std::int64_t now = g_get_monotonic_time();
  std::vector<shell::AssertionEntry> entries =
      assertions_from(inhibitors_.inhibitors(buses_, now));
  std::vector<Keeper> keepers;
  GDBusConnection* session = buses_.session();
  for (const auto& manager : managers_) {
    const std::vector<Keeper>& listed = manager->keepers(session, now);
    keepers.insert(keepers.end(), listed.begin(), listed.end());
  }
  const std::vector<Keeper>& asked = inhibit_service_.keepers(session, now);
  keepers.insert(keepers.end(), asked.begin(), asked.end());
  if (power_management_.value(session, now).value_or(false)) {
    keepers.push_back({.name = "org.freedesktop.PowerManagement"});
  }
  if (idle_reset_by_program(now)) keepers.push_back({.name = "X screen saver reset"});
  if (keepers.empty()) return entries;
  const std::vector<shell::AssertionEntry> more =
      assertions_for(keepers, window_list(), screens(), own_pid());
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

bool X11Platform::idle_reset_by_program(std::int64_t now_us) {
  // The pointer's moves come as no raw event: a new position since the last look is the user's.
  pointer();
  if (moved_us_ == 0) {  // the first look
    moved_x_ = pointer_x_;
    moved_y_ = pointer_y_;
    moved_us_ = start_us_;
  } else if (pointer_x_ != moved_x_ || pointer_y_ != moved_y_) {
    moved_x_ = pointer_x_;
    moved_y_ = pointer_y_;
    moved_us_ = now_us;
  }
  const IdleReading& reading = idle_reading(now_us);
  if (!reading.ms) return false;
  const std::int64_t aged_ms = std::max<std::int64_t>(now_us - reading.asked_us, 0) / 1000;
  const std::uint64_t idle = *reading.ms + static_cast<std::uint64_t>(aged_ms);
  // Before any input arrives the last one counts as the program's start.
  const std::int64_t user = std::max(input_.last(shell::EventType::AnyInput), moved_us_);
  const bool reset = resets_.note(now_us, idle, user);
  // Right after the application starts, a player's last reset came before it and cannot be told
  // from the user's input: for as long as a player's resets are apart, a clock that fresh counts.
  // A report waits for the next reset instead (`await_player`).
  const bool fresh = !report_ && user <= start_us_ &&
                     now_us - start_us_ <= IdleResets::kEveryUs &&
                     static_cast<std::int64_t>(idle) * 1000 <= IdleResets::kEveryUs;
  return reset || fresh;
}

void X11Platform::await_player(double seconds) {
  const std::int64_t end = g_get_monotonic_time() + static_cast<std::int64_t>(seconds * 1e6);
  const Keeper someone{.name = "someone"};
  for (;;) {
    const std::vector<shell::AssertionEntry> filling =
        assertions_for({&someone, 1}, window_list(), screens(), own_pid());
    const std::vector<shell::AssertionEntry> held = power_assertions();
    const bool explained = std::ranges::all_of(filling, [&](const shell::AssertionEntry& f) {
      return std::ranges::any_of(held, [&](const shell::AssertionEntry& h) {
        return h.pid == f.pid && h.type == f.type;
      });
    });
    if (explained || g_get_monotonic_time() >= end) return;
    g_usleep(200'000);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
}

void X11Platform::await_answers(double seconds) {
  const std::int64_t end = g_get_monotonic_time() + static_cast<std::int64_t>(seconds * 1e6);
  // Each pass asks whatever has become due: the lock hint, say, once the session is found.
  const auto asking = [this] {
    const std::int64_t now = g_get_monotonic_time();
    GDBusConnection* session = buses_.session();
    lock_.locked(buses_, now);
    inhibitors_.inhibitors(buses_, now);
    power_management_.value(session, now);
    bool any = lock_.asking() || inhibitors_.asking() || power_management_.asking();
    if (xwayland_) {
      seat_idle_.follow(session, now);
      any = any || seat_idle_.asking();
    }
    for (const auto& manager : managers_) {
      manager->keepers(session, now);
      any = manager->asking() || any;
    }
    return any;
  };
  const guint wake = g_timeout_add(static_cast<guint>(seconds * 1000) + 1, [](gpointer) {
    return G_SOURCE_REMOVE;
  }, nullptr);
  while (asking() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
  if (g_get_monotonic_time() < end) g_source_remove(wake);
}

// --- Settings ------------------------------------------------------------------------------------

std::optional<std::int64_t> X11Platform::read_integer(std::string_view key) {
  return settings_.read_integer(key);
}

std::optional<bool> X11Platform::read_bool(std::string_view key) {
  return settings_.read_bool(key);
}

void X11Platform::write_integer(std::string_view key, std::int64_t value) {
  if (!settings_.write_integer(key, value)) note(settings_.problem());
}

void X11Platform::write_bool(std::string_view key, bool value) {
  if (!settings_.write_bool(key, value)) note(settings_.problem());
}

// --- Pictures kept between runs ----------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> X11Platform::read_kept(std::string_view name) {
  return kept_.read(name);
}

void X11Platform::keep(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!kept_.write(name, bytes)) note(kept_.problem());
}

void X11Platform::forget_kept(std::string_view name) { kept_.forget(name); }

// --- The menu ------------------------------------------------------------------------------------

Tray& X11Platform::tray() {
  // Made on first use, so the status report never shows an icon.
  if (!tray_) {
    // Each edition has an icon of its own, so that two running side by side can be told apart.
    const char* name = edition_ == shell::Edition::Saver ? "borv-saver" : "borv-awake";
    tray_ = std::make_unique<Tray>(name, name, icon_folder(), [] {
                                     if (gtk_main_level() > 0) gtk_main_quit();
                                   });
  }
  return *tray_;
}

void X11Platform::set_status_title(std::string_view title) { tray().set_title(title); }

void X11Platform::set_menu(const std::vector<shell::MenuItem>& items, shell::MenuActions& actions) {
  tray().set_menu(items, actions);
}

void X11Platform::set_item_title(shell::MenuItemId item, std::string_view title) {
  tray().set_item_title(item, title);
}

void X11Platform::set_item_checked(shell::MenuItemId item, bool checked) {
  tray().set_item_checked(item, checked);
}

bool X11Platform::item_checked(shell::MenuItemId item) { return tray().item_checked(item); }

void X11Platform::set_submenu(shell::MenuItemId item, const std::vector<shell::MenuItem>& items) {
  tray().set_submenu(item, items);
}

// --- The application -----------------------------------------------------------------------------

void X11Platform::start_timer(double delay, std::function<void(double now)> fire) {
  timers_.start(delay, std::move(fire));
}

void X11Platform::run_loop() { run_gtk_loop(); }

bool X11Platform::claim_instance() {
  std::string problem;
  const bool claimed = instance_.claim(edition_, problem);
  if (!problem.empty()) note(problem);
  return claimed;
}

void X11Platform::set_login_start(bool on) {
  const std::string problem = autostart_.set(on);
  // Each refusal is told, not only the first: it answers the user's own click.
  if (!problem.empty()) log("borv-awake: " + problem);
}

void X11Platform::log(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void X11Platform::note(const std::string& problem) {
  if (problem.empty() || !noted_.insert(problem).second) return;
  log("borv-awake: " + problem);
}

}  // namespace linux_desktop
