#include "wayland/wayland_platform.hpp"

#include <gdk/gdkwayland.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "keep/xdg.hpp"

namespace wayland_desktop {

namespace {

// The shortest idle watch, in seconds: it dates the last input, and until it says idled the
// seat counts as in use. The shell's own thresholds are whole seconds and longer.
constexpr double kIdleWatch = 1.0;

// How long a reading of the screens is trusted: outputs coming and going are announced, but a
// change of an output's mode or place is not.
constexpr std::int64_t kScreensKeepUs = 2'000'000;

// The same budget as on X11: room for every picture of one bear size at 1080p several times.
constexpr std::uintmax_t kKeptBudget = std::uintmax_t{128} << 20;

std::string sway_socket() {
  const char* path = std::getenv("SWAYSOCK");
  return path && *path ? path : "";
}

}  // namespace

WaylandPlatform::WaylandPlatform(GdkDisplay* display, shell::Edition edition, std::string program)
    : gdk_(display),
      edition_(edition),
      start_us_(g_get_monotonic_time()),
      timers_(start_us_),
      settings_(linux_desktop::settings_folder(edition),
                edition == shell::Edition::Saver
                    ? linux_desktop::settings_folder(shell::Edition::Awake)
                    : ""),
      autostart_(
          linux_desktop::autostart_folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
          edition, std::move(program)),
      kept_(keep::xdg_folder(g_getenv("XDG_CACHE_HOME"), g_get_home_dir(), ".cache") / "borv-awake",
            "/proc/self/exe", kKeptBudget),
      power_management_(linux_desktop::BusFlag::Source{
          "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
          "org.freedesktop.PowerManagement.Inhibit", "HasInhibit", nullptr, "(b)",
          "org.freedesktop.PowerManagement.Inhibit", "HasInhibitChanged", nullptr,
          linux_desktop::active_from_signal}),
      globals_(gdk_wayland_display_get_wl_display(display)),
      sway_(sway_socket()) {
  if (!settings_.problem().empty()) note(settings_.problem());
  wl_seat* seat = gdk_wayland_seat_get_wl_seat(gdk_display_get_default_seat(display));
  const double started = now();
  if (globals_.watch_idle(
          seat, kIdleWatch, [this] { idle_->idled(kIdleWatch, now()); },
          [this] { idle_->resumed(now()); })) {
    idle_.emplace(kIdleWatch, started);
  } else {
    note("this compositor tells no idle time: the bears come out only when called");
  }
  if (!sway_.available()) {
    note("this compositor does not share its windows: the bears sit on no window's edge");
  }
  g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitors_changed), this);
  g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitors_changed), this);
}

WaylandPlatform::~WaylandPlatform() {
  g_signal_handlers_disconnect_by_data(gdk_, this);
  for (auto& [_, glass] : windows_) gtk_widget_destroy(glass.window);
  windows_.clear();
  tray_.reset();
  release_screens();
}

double WaylandPlatform::now() const {
  return static_cast<double>(g_get_monotonic_time() - start_us_) / 1e6;
}

void WaylandPlatform::on_monitors_changed(GdkDisplay*, GdkMonitor*, gpointer self) {
  auto* platform = static_cast<WaylandPlatform*>(self);
  // The names are forgotten at the next reading, not here: a reading's own wait for an answer
  // may be what brought this news.
  platform->screens_read_us_ = -1;
  platform->names_stale_ = true;
}

// --- Screens and the pointer -------------------------------------------------------------------

const std::vector<WaylandPlatform::Screen>& WaylandPlatform::read_screens() {
  const std::int64_t now_us = g_get_monotonic_time();
  if (screens_read_us_ >= 0 && now_us - screens_read_us_ < kScreensKeepUs) return screens_;
  release_screens();
  if (std::exchange(names_stale_, false)) globals_.forget_names();
  // Everything GDK knows is read first: asking the compositor for a name waits for its answer,
  // and GDK may hear of a monitor going meanwhile. Each monitor is held until the next reading.
  struct Seen {
    GdkMonitor* monitor;
    GdkRectangle frame, work;
    int scale;
    std::string model;
    wl_output* output;
  };
  std::vector<Seen> seen;
  for (int i = 0, n = gdk_display_get_n_monitors(gdk_); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_, i);
    if (!monitor) continue;
    Seen s{static_cast<GdkMonitor*>(g_object_ref(monitor)), {}, {}, 1, {}, nullptr};
    gdk_monitor_get_geometry(monitor, &s.frame);
    gdk_monitor_get_workarea(monitor, &s.work);
    s.scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    const char* model = gdk_monitor_get_model(monitor);
    s.model = model ? model : "";
    s.output = gdk_wayland_monitor_get_wl_output(monitor);
    seen.push_back(std::move(s));
  }
  std::map<GdkMonitor*, std::uint32_t> numbers;
  for (const Seen& s : seen) {
    const GdkRectangle& first = seen.front().frame;
    // The shell counts points from the first screen's bottom left, y up; GDK from the layout's
    // top left, y down.
    const auto to_shell = [&](const GdkRectangle& r) {
      return shell::Rect{static_cast<double>(r.x - first.x),
                         static_cast<double>((first.y + first.height) - (r.y + r.height)),
                         static_cast<double>(r.width), static_cast<double>(r.height)};
    };
    const auto known = numbers_.find(s.monitor);
    const std::uint32_t number = known != numbers_.end() ? known->second : next_number_++;
    numbers[s.monitor] = number;
    // The display's own name when it has one, and the connector's, so that --screen finds
    // either ("LG TV SSCR2 (HDMI-A-1)").
    const std::string connector = globals_.output_name(s.output);
    std::string name = s.model;
    if (!connector.empty()) name = name.empty() ? connector : name + " (" + connector + ")";
    if (name.empty()) name = "Screen " + std::to_string(screens_.size() + 1);
    screens_.push_back({{.name = name,
                         .frame = to_shell(s.frame),
                         .visible = to_shell(s.work),
                         .scale = static_cast<double>(s.scale),
                         .number = number},
                        s.monitor});
  }
  numbers_ = std::move(numbers);
  screens_read_us_ = now_us;
  return screens_;
}

void WaylandPlatform::release_screens() {
  for (const Screen& s : screens_) g_object_unref(s.monitor);
  screens_.clear();
}

std::vector<shell::ScreenInfo> WaylandPlatform::screens() {
  std::vector<shell::ScreenInfo> all;
  for (const Screen& s : read_screens()) all.push_back(s.info);
  return all;
}

shell::Point WaylandPlatform::pointer() {
  // Wayland tells a program nothing of the pointer's place: off every screen, so a report names
  // none and no screen takes it for a pointer resting on it. Input counts per seat instead.
  return {-1e6, -1e6};
}

std::optional<shell::Rect> WaylandPlatform::main_screen_frame() { return std::nullopt; }

bool WaylandPlatform::screen_locked() {
  // A session lock of the compositor's own hides the layer surfaces by itself.
  return lock_.locked(buses_, g_get_monotonic_time());
}

// --- Raw readings --------------------------------------------------------------------------------

double WaylandPlatform::seconds_since(shell::EventSource, shell::EventType type) {
  // The compositor tells only when the seat was last used, not by what kind of input: any of it
  // stands for a key pressed on every screen (the seat's input is not placed on a screen).
  if ((type != shell::EventType::AnyInput && type != shell::EventType::KeyDown) || !idle_) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return idle_->seconds_since(now());
}

std::vector<shell::WindowEntry> WaylandPlatform::window_list() {
  if (!sway_.available()) return {};
  const std::vector<Screen>& all = read_screens();
  shell::Point origin;
  if (!all.empty()) {
    GdkRectangle g;
    gdk_monitor_get_geometry(all.front().monitor, &g);
    origin = {static_cast<double>(g.x), static_cast<double>(g.y)};
  }
  std::vector<shell::WindowEntry> windows = sway_.windows(origin, g_get_monotonic_time()).windows;
  if (!sway_.problem().empty()) note(sway_.problem());
  // The overlays are layer surfaces, never in sway's tree; the program has no other window.
  return windows;
}

std::int32_t WaylandPlatform::own_pid() { return static_cast<std::int32_t>(getpid()); }

std::optional<std::int32_t> WaylandPlatform::frontmost_pid() { return std::nullopt; }

std::vector<shell::AssertionEntry> WaylandPlatform::power_assertions() {
  const std::int64_t now_us = g_get_monotonic_time();
  std::vector<shell::AssertionEntry> entries =
      linux_desktop::assertions_from(inhibitors_.inhibitors(buses_, now_us));
  std::vector<linux_desktop::Keeper> keepers;
  GDBusConnection* session = buses_.session();
  const std::vector<linux_desktop::Keeper>& asked = inhibit_service_.keepers(session, now_us);
  keepers.insert(keepers.end(), asked.begin(), asked.end());
  if (power_management_.value(session, now_us).value_or(false)) {
    keepers.push_back({.name = "org.freedesktop.PowerManagement"});
  }
  const std::vector<shell::WindowEntry> windows = window_list();
  for (const std::int32_t pid : sway_.last().inhibiting) {
    keepers.push_back({.name = "sway idle inhibitor", .pid = pid});
  }
  if (keepers.empty()) return entries;
  const std::vector<shell::AssertionEntry> more =
      linux_desktop::assertions_for(keepers, windows, screens(), own_pid());
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

void WaylandPlatform::await_answers(double seconds) {
  const std::int64_t end = g_get_monotonic_time() + static_cast<std::int64_t>(seconds * 1e6);
  const auto asking = [this] {
    const std::int64_t now_us = g_get_monotonic_time();
    lock_.locked(buses_, now_us);
    inhibitors_.inhibitors(buses_, now_us);
    power_management_.value(buses_.session(), now_us);
    return lock_.asking() || inhibitors_.asking() || power_management_.asking();
  };
  const guint wake = g_timeout_add(
      static_cast<guint>(seconds * 1000) + 1, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
  while (asking() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, TRUE);
  if (g_get_monotonic_time() < end) g_source_remove(wake);
}

// --- Settings and kept pictures ------------------------------------------------------------------

std::optional<std::int64_t> WaylandPlatform::read_integer(std::string_view key) {
  return settings_.read_integer(key);
}

std::optional<bool> WaylandPlatform::read_bool(std::string_view key) {
  return settings_.read_bool(key);
}

void WaylandPlatform::write_integer(std::string_view key, std::int64_t value) {
  if (!settings_.write_integer(key, value)) note(settings_.problem());
}

void WaylandPlatform::write_bool(std::string_view key, bool value) {
  if (!settings_.write_bool(key, value)) note(settings_.problem());
}

std::optional<std::vector<std::uint8_t>> WaylandPlatform::read_kept(std::string_view name) {
  return kept_.read(name);
}

void WaylandPlatform::keep(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!kept_.write(name, bytes)) note(kept_.problem());
}

void WaylandPlatform::forget_kept(std::string_view name) { kept_.forget(name); }

// --- The menu ------------------------------------------------------------------------------------

namespace {

linux_desktop::Tray& made(std::unique_ptr<linux_desktop::Tray>& tray, shell::Edition edition) {
  // Made on first use, so the status report never shows an icon.
  if (!tray) {
    const char* name = edition == shell::Edition::Saver ? "borv-saver" : "borv-awake";
    tray = std::make_unique<linux_desktop::Tray>(name, name, linux_desktop::icon_folder(), [] {
      if (gtk_main_level() > 0) gtk_main_quit();
    });
  }
  return *tray;
}

}  // namespace

void WaylandPlatform::set_status_title(std::string_view title) {
  made(tray_, edition_).set_title(title);
}

void WaylandPlatform::set_menu(const std::vector<shell::MenuItem>& items,
                               shell::MenuActions& actions) {
  made(tray_, edition_).set_menu(items, actions);
}

void WaylandPlatform::set_item_title(shell::MenuItemId item, std::string_view title) {
  made(tray_, edition_).set_item_title(item, title);
}

void WaylandPlatform::set_item_checked(shell::MenuItemId item, bool checked) {
  made(tray_, edition_).set_item_checked(item, checked);
}

bool WaylandPlatform::item_checked(shell::MenuItemId item) {
  return made(tray_, edition_).item_checked(item);
}

void WaylandPlatform::set_submenu(shell::MenuItemId item,
                                  const std::vector<shell::MenuItem>& items) {
  made(tray_, edition_).set_submenu(item, items);
}

// --- The application -----------------------------------------------------------------------------

std::vector<std::string> WaylandPlatform::desktop_lines() {
  std::vector<std::string> lines;
  lines.push_back(std::string("Desktop: Wayland (") +
                  (sway_.available() ? "sway" : "a compositor with a layer shell") + ")");
  const std::string idle = globals_.idle_protocol();
  lines.push_back(idle_ ? "Idle clock: the compositor's (" + idle + ")"
                        : "Idle clock: none: this compositor tells no idle time");
  lines.push_back(sway_.available()
                      ? "Window edges: from sway"
                      : "Window edges: none: this compositor does not share its windows");
  lines.push_back(
      "Activity: per seat: any input counts for every screen (Wayland tells no "
      "pointer position)");
  lines.push_back(
      "Pointer position: not known on Wayland, so the pointer is not parked at "
      "Night Time");
  return lines;
}

bool WaylandPlatform::claim_instance() {
  std::string problem;
  const bool claimed = instance_.claim(edition_, problem);
  if (!problem.empty()) note(problem);
  return claimed;
}

void WaylandPlatform::set_login_start(bool on) {
  const std::string problem = autostart_.set(on);
  if (!problem.empty()) log("borv-awake: " + problem);
}

void WaylandPlatform::start_timer(double delay, std::function<void(double now)> fire) {
  timers_.start(delay, std::move(fire));
}

void WaylandPlatform::run_loop() { linux_desktop::run_gtk_loop(); }

void WaylandPlatform::log(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void WaylandPlatform::note(const std::string& problem) {
  if (problem.empty() || !noted_.insert(problem).second) return;
  log("borv-awake: " + problem);
}

}  // namespace wayland_desktop
