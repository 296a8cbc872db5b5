#include "linux/linux_seat_idle.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace linux_desktop {

namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kMonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kMonitorInterface = "org.gnome.Mutter.IdleMonitor";

// A monitor slower than this is taken as busy, and asked again after a back-off.
constexpr int kCallTimeoutMs = 2000;

// The session type of a Wayland session.
constexpr std::string_view kSessionWayland = "wayland";

// The lines that say what XWayland withholds from any X client.
constexpr const char* kXWindowsOnly =
    "Window list: X windows only; native Wayland windows are not seen";
constexpr const char* kPointerOverX = "Pointer: seen only over X windows";

}  // namespace

bool through_xwayland(const char* wayland_display, const char* session_type,
                      bool xwayland_extension) {
  return xwayland_extension || (wayland_display && *wayland_display) ||
         (session_type && session_type == kSessionWayland);
}

IdleClock choose_clock(bool xwayland, std::optional<bool> monitor) {
  if (!xwayland) return IdleClock::X;
  return monitor == true ? IdleClock::Seat : IdleClock::XOnlySeen;
}

std::vector<std::string> x11_desktop_lines(bool xwayland, IdleClock clock) {
  if (!xwayland) return {"Desktop: X11"};
  if (clock == IdleClock::Seat) {
    return {"Desktop: X11 through XWayland (GNOME)", "Idle clock: GNOME's idle monitor",
            "Activity: any input counts for every screen", kXWindowsOnly, kPointerOverX};
  }
  return {"Desktop: X11 through XWayland",
          "Idle clock: the X server's; input to native Wayland windows is not seen", kXWindowsOnly,
          kPointerOverX};
}

double most_recent(double seconds_a, double seconds_b) {
  const bool a = std::isfinite(seconds_a), b = std::isfinite(seconds_b);
  if (a && b) return std::min(seconds_a, seconds_b);
  if (a) return seconds_a;
  if (b) return seconds_b;
  return std::numeric_limits<double>::quiet_NaN();
}

std::optional<std::uint64_t> idletime_in(GVariant* reply) {
  if (!reply || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(t)"))) return std::nullopt;
  guint64 ms = 0;
  g_variant_get(reply, "(t)", &ms);
  return ms;
}

std::optional<std::uint32_t> watch_id_in(GVariant* value) {
  if (!value || !g_variant_is_of_type(value, G_VARIANT_TYPE("(u)"))) return std::nullopt;
  guint32 id = 0;
  g_variant_get(value, "(u)", &id);
  return id;
}

// --- The seat's last input ---------------------------------------------------------------------

void SeatIdle::saw(std::int64_t input_us) {
  // Answers and signals may arrive out of order: the most recent input told stands.
  last_us_ = last_us_ ? std::max(*last_us_, input_us) : input_us;
}

void SeatIdle::reading(std::uint64_t idle_ms, std::int64_t at_us, std::uint64_t interval_ms) {
  // An idle time beyond any clock's reach says nothing.
  if (idle_ms > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1000)) {
    return;
  }
  saw(at_us - static_cast<std::int64_t>(idle_ms) * 1000);
  if (idle_ms >= interval_ms) active_ = false;
}

void SeatIdle::became_active(std::int64_t at_us) {
  saw(at_us);
  active_ = true;
}

void SeatIdle::became_idle(std::uint64_t interval_ms, std::int64_t at_us) {
  saw(at_us - static_cast<std::int64_t>(interval_ms) * 1000);
  active_ = false;
}

std::optional<std::int64_t> SeatIdle::last_input_us(std::int64_t now_us) const {
  if (active_) return now_us;
  return last_us_;
}

// --- GNOME's idle monitor, followed ------------------------------------------------------------

SeatIdleWatch::~SeatIdleWatch() {
  unsubscribe();
  forget();
}

std::optional<std::int64_t> SeatIdleWatch::last_input_us(std::int64_t now_us) const {
  if (present_ != true) return std::nullopt;
  return seat_.last_input_us(now_us);
}

void SeatIdleWatch::follow(GDBusConnection* session, std::int64_t now_us) {
  if (session != connection_) {
    unsubscribe();
    forget();
    present_.reset();
    probe_ = true;
    if (session) subscribe(session);
  }
  if (!connection_ || !back_off_.due(now_us)) return;
  if (probe_) {
    if (!reading_out_) {
      probe_ = false;
      read_us_ = now_us;
      send(Call::Reading);
    }
    return;
  }
  if (present_ != true) return;
  if (!idle_id_ && !idle_out_) send(Call::IdleWatch);
  if (!active_id_ && !active_out_ && !seat_.active()) {
    // Input that came between the idle signal and the new watch is caught by a reading right
    // behind it: the monitor answers one caller's calls in order.
    send(Call::ActiveWatch);
    read_ = true;
  }
  const bool blind = !idle_id_ || (!active_id_ && !seat_.active());
  const bool long_use = seat_.active() && now_us - active_us_ >= kReadEveryUs;
  if ((blind || long_use) && now_us - read_us_ >= kReadEveryUs) read_ = true;
  if (read_ && !reading_out_) {
    read_ = false;
    read_us_ = now_us;
    send(Call::Reading);
  }
}

void SeatIdleWatch::send(Call call) {
  if (!cancel_) cancel_ = g_cancellable_new();
  const char* method = "GetIdletime";
  GVariant* parameters = nullptr;
  switch (call) {
    case Call::Reading:
      reading_out_ = true;
      break;
    case Call::IdleWatch:
      method = "AddIdleWatch";
      parameters = g_variant_new("(t)", static_cast<guint64>(kIdleWatchMs));
      idle_out_ = true;
      break;
    case Call::ActiveWatch:
      method = "AddUserActiveWatch";
      active_out_ = true;
      break;
  }
  // The reply's type is checked when it comes (not by GDBus), so that a monitor answering in
  // other terms is told from one that is busy.
  ++calls_;
  g_dbus_connection_call(connection_, kMonitor, kMonitorPath, kMonitorInterface, method, parameters,
                         nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancel_,
                         call == Call::Reading     ? on_reply<Call::Reading>
                         : call == Call::IdleWatch ? on_reply<Call::IdleWatch>
                                                   : on_reply<Call::ActiveWatch>,
                         this);
}

template <SeatIdleWatch::Call call>
void SeatIdleWatch::on_reply(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // A cancelled call's watch may be gone: it is not touched.
  if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    static_cast<SeatIdleWatch*>(self)->take(call, reply, error);
  }
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

void SeatIdleWatch::take(Call call, GVariant* reply, GError* error) {
  --calls_;
  (call == Call::Reading     ? reading_out_
   : call == Call::IdleWatch ? idle_out_
                             : active_out_) = false;
  const std::int64_t now = g_get_monotonic_time();
  if (!reply) {
    if (failure_of(error_name(error)) == Failure::Missing) {
      // Nobody there, or not the monitor this program knows: asked again when the name changes
      // hands.
      present_ = false;
      return;
    }
    back_off_.failed(now);
    if (call == Call::Reading) (present_ ? read_ : probe_) = true;
    return;
  }
  back_off_.answered();
  if (call == Call::Reading) {
    const std::optional<std::uint64_t> idle = idletime_in(reply);
    present_ = idle.has_value();
    if (idle) seat_.reading(*idle, now, kIdleWatchMs);
    return;
  }
  const std::optional<std::uint32_t> id = watch_id_in(reply);
  if (!id) {
    present_ = false;  // a monitor that answers in other terms cannot be followed
    return;
  }
  (call == Call::IdleWatch ? idle_id_ : active_id_) = id;
}

void SeatIdleWatch::on_fired(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, gpointer self) {
  auto* watch = static_cast<SeatIdleWatch*>(self);
  const std::optional<std::uint32_t> id = watch_id_in(parameters);
  if (!id) return;
  const std::int64_t now = g_get_monotonic_time();
  if (*id == watch->idle_id_) {
    watch->seat_.became_idle(kIdleWatchMs, now);
    // Ready for the next input at once, not at the next time the clock is read.
    watch->follow(watch->connection_, now);
  } else if (*id == watch->active_id_) {
    // The monitor drops an input watch once it fires.
    watch->active_id_.reset();
    watch->seat_.became_active(now);
    watch->active_us_ = now;
  }
}

void SeatIdleWatch::on_owner(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, gpointer self) {
  auto* watch = static_cast<SeatIdleWatch*>(self);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
  const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  // The watches belonged to the old owner; a new one starts from nothing.
  watch->forget();
  watch->present_ = *new_owner ? std::nullopt : std::optional<bool>(false);
  watch->probe_ = *new_owner != '\0';
}

void SeatIdleWatch::subscribe(GDBusConnection* connection) {
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  fired_ = g_dbus_connection_signal_subscribe(connection, kMonitor, kMonitorInterface, "WatchFired",
                                              kMonitorPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                              on_fired, this, nullptr);
  owner_ = g_dbus_connection_signal_subscribe(
      connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", kMonitor, G_DBUS_SIGNAL_FLAGS_NONE, on_owner, this, nullptr);
}

void SeatIdleWatch::unsubscribe() {
  if (!connection_) return;
  g_dbus_connection_signal_unsubscribe(connection_, fired_);
  g_dbus_connection_signal_unsubscribe(connection_, owner_);
  fired_ = owner_ = 0;
  g_object_unref(connection_);
  connection_ = nullptr;
}

void SeatIdleWatch::forget() {
  if (cancel_) {
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
    cancel_ = nullptr;
  }
  calls_ = 0;
  reading_out_ = idle_out_ = active_out_ = false;
  read_ = false;
  idle_id_.reset();
  active_id_.reset();
  seat_.forget();
  back_off_.answered();
}

}  // namespace linux_desktop
