/*
 * Turns the holders of the display into assertion entries, and keeps a cached list of a session
 * manager's idle inhibitors. SessionManagerWatch::keepers returns the cache and starts a
 * background reading when it is stale. A reading is one list call followed by three detail calls
 * for each inhibitor, and publish replaces the cache once all are answered. Signals cancel a
 * reading under way and mark the cache stale, so the next keepers call starts afresh. IdleResets
 * stands apart and infers a program's activity from two clocks.
 */
#include "linux/linux_keepers.hpp"

#include <gio/gio.h>

#include <algorithm>

#include "shell/probes.hpp"

namespace linux_desktop {

std::vector<shell::AssertionEntry> assertions_from(const std::vector<Inhibitor>& inhibitors) {
  std::vector<shell::AssertionEntry> entries;
  for (const Inhibitor& i : inhibitors) {
    const bool idle = blocks_idle(i.what);
    entries.push_back({.pid = static_cast<std::int32_t>(i.pid),
                       .type = idle ? std::string(kKeepsDisplayOn) : i.what,
                       .process_name = i.who});
  }
  return entries;
}

std::vector<shell::AssertionEntry> assertions_for(std::span<const Keeper> keepers,
                                                  std::span<const shell::WindowEntry> windows,
                                                  std::span<const shell::ScreenInfo> screens,
                                                  std::int32_t own_pid) {
  std::vector<shell::AssertionEntry> entries;
  // However many keepers have neither pid nor window, a single pass over the screens serves them
  // all.
  bool unplaced = false;
  for (const Keeper& k : keepers) {
    if (k.pid) {
      entries.push_back({*k.pid, kKeepsDisplayOn, k.name});
    } else if (k.window) {
      const auto owner = std::ranges::find_if(windows, [&](const shell::WindowEntry& w) {
        // A 32-bit window id converts to double exactly, so equality is reliable. A keeper whose
        // window is not listed, or has no owner pid, adds nothing and does not fall back to the
        // screen search.
        return w.number == static_cast<double>(*k.window) && w.owner_pid;
      });
      if (owner != windows.end()) {
        entries.push_back({static_cast<std::int32_t>(*owner->owner_pid), kKeepsDisplayOn, k.name});
      }
    } else {
      unplaced = true;
    }
  }
  if (!unplaced || screens.empty()) return entries;
  const std::vector<shell::OpenWindow> open =
      shell::open_windows(windows, own_pid, screens.front().frame.height);
  // The first open window whose centre lies on the screen is the candidate: one spanning 0 to 1920
  // and 0 to 1080 is tested at (960, 540).
  for (const shell::ScreenInfo& s : screens) {
    const auto front = std::ranges::find_if(open, [&](const shell::OpenWindow& w) {
      return shell::contains(s.frame, {(w.left + w.right) / 2, (w.top + w.bottom) / 2});
    });
    if (front == open.end()) continue;
    // The candidate is tested as if it held the assertion itself, and is reported only if it then
    // passes as full-screen playback.
    const shell::DisplayAssertion mine{front->pid, front->owner};
    if (shell::plays_full_screen(open, s.frame, {&mine, 1})) {
      entries.push_back({front->pid, kKeepsDisplayOn, front->owner});
    }
  }
  return entries;
}

// --- Session managers of the GNOME kind ----------------------------------------------------------

namespace {

// What each call of a reading asks.
enum Which : int { kList = -1, kAppId = 0, kFlags = 1, kXid = 2 };
// Both arrays are indexed by Which, so their order must follow kAppId, kFlags and kXid. kList is
// -1 and must not be used as an index.
constexpr const char* kDetailMethods[] = {"GetAppId", "GetFlags", "GetToplevelXid"};
constexpr const char* kDetailTypes[] = {"(s)", "(u)", "(u)"};

constexpr int kCallTimeoutMs = 2000;

// "org.gnome.SessionManager" becomes "/org/gnome/SessionManager".
std::string path_of(const std::string& service) {
  std::string path = "/" + service;
  std::ranges::replace(path, '.', '/');
  return path;
}

}  // namespace

// The context of one D-Bus call, allocated with the call and freed by on_reply, even after a
// cancellation. The path stays empty for the list call.
struct SessionManagerWatch::Call {
  SessionManagerWatch* watch;
  std::string path;
  int which;
};

SessionManagerWatch::SessionManagerWatch(std::string service)
    : service_(std::move(service)),
      path_(path_of(service_)),
      inhibitor_interface_(service_ + ".Inhibitor") {}

// Cancelling makes replies still due arrive as cancelled, and on_reply then leaves the destroyed
// watch alone.
SessionManagerWatch::~SessionManagerWatch() {
  cancel();
  unsubscribe();
}

const std::vector<Keeper>& SessionManagerWatch::keepers(GDBusConnection* session,
                                                        std::int64_t now_us) {
  // A changed connection, a null one included, voids all that was read over the old one. With
  // null, connection_ stays null and the list stays empty.
  if (session != connection_) {
    cancel();
    unsubscribe();
    keepers_.clear();
    stale_ = true;
    if (session) subscribe(session);
  }
  // One reading runs at a time. Its result comes through the main loop, so this call still returns
  // the previous list.
  if (connection_ && stale_ && !reading_ && back_off_.due(now_us)) ask_list();
  return keepers_;
}

void SessionManagerWatch::subscribe(GDBusConnection* connection) {
  // The reference taken here keeps the connection alive until unsubscribe has removed the handlers
  // from it.
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  const char* iface = service_.c_str();
  added_ = g_dbus_connection_signal_subscribe(connection, iface, iface, "InhibitorAdded",
                                              path_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                              on_signal, this, nullptr);
  removed_ = g_dbus_connection_signal_subscribe(connection, iface, iface, "InhibitorRemoved",
                                                path_.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                on_signal, this, nullptr);
  // The service name is matched against the signal's first argument, so only this manager's coming
  // and going is reported, not that of every name on the bus.
  owner_ = g_dbus_connection_signal_subscribe(
      connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", iface, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
}

void SessionManagerWatch::unsubscribe() {
  if (!connection_) return;
  for (unsigned id : {added_, removed_, owner_}) g_dbus_connection_signal_unsubscribe(connection_, id);
  g_object_unref(connection_);
  connection_ = nullptr;
}

void SessionManagerWatch::cancel() {
  if (!reading_) return;
  g_cancellable_cancel(reading_);
  g_object_unref(reading_);
  reading_ = nullptr;
}

void SessionManagerWatch::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* signal, GVariant*, gpointer self) {
  auto* watch = static_cast<SessionManagerWatch*>(self);
  // A reading under way may have missed the change: it is read again from the start.
  watch->cancel();
  watch->stale_ = true;
  watch->back_off_.answered();
  // Inhibitors end with the manager that held them. After a mere addition or removal the old list
  // stays in use until the new reading is published.
  if (std::string_view(signal) == "NameOwnerChanged") watch->keepers_.clear();
}

void SessionManagerWatch::ask_list() {
  // Cleared before the call goes out, so that a signal arriving during the reading can set it
  // again.
  stale_ = false;
  reading_ = g_cancellable_new();
  g_dbus_connection_call(connection_, service_.c_str(), path_.c_str(), service_.c_str(),
                         "GetInhibitors", nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                         kCallTimeoutMs, reading_, on_reply, new Call{this, {}, kList});
}

void SessionManagerWatch::on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // This test must come before call->watch is used, since the watch may already be destroyed. GLib
  // reports a cancelled call as cancelled even when its reply had arrived.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  SessionManagerWatch& watch = *call->watch;
  if (call->which == kList) {
    if (reply) {
      watch.take_list(reply);
    } else {
      // With the manager missing, stale_ stays false and polling stops; NameOwnerChanged sets it
      // again when one appears.
      const bool missing = failure_of(error_name(error)) == Failure::Missing;
      watch.cancel();
      watch.keepers_.clear();
      // No manager: nothing until one appears. A slow one is asked again later.
      if (!missing) {
        watch.stale_ = true;
        watch.back_off_.failed(g_get_monotonic_time());
      }
    }
  } else {
    // A failed call is passed on with a null reply, because it must still be counted for the
    // reading to finish.
    watch.take_detail(call->path, call->which, reply);
  }
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
}

void SessionManagerWatch::take_list(GVariant* reply) {
  back_off_.answered();
  details_.clear();
  if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(ao)"))) {
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(ao)", &iter);
    const gchar* path = nullptr;
    while (g_variant_iter_next(iter, "&o", &path)) details_[path] = {};
    g_variant_iter_free(iter);
  }
  // With no inhibitors no detail reply would ever come, and reading_ would stay set and block
  // every later reading.
  if (details_.empty()) return publish();
  // Two inhibitors make six calls. All share reading_, so one cancel stops them together.
  for (const auto& [path, _] : details_) {
    for (int which : {kAppId, kFlags, kXid}) {
      g_dbus_connection_call(connection_, service_.c_str(), path.c_str(),
                             inhibitor_interface_.c_str(), kDetailMethods[which], nullptr,
                             nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, reading_,
                             on_reply, new Call{this, path, which});
    }
  }
}

void SessionManagerWatch::take_detail(const std::string& path, int which, GVariant* reply) {
  const auto it = details_.find(path);
  if (it == details_.end()) return;
  Details& d = it->second;
  // An inhibitor gone meanwhile, or an answer of another type, leaves its detail unknown.
  if (reply && g_variant_is_of_type(reply, G_VARIANT_TYPE(kDetailTypes[which]))) {
    if (which == kAppId) {
      const gchar* id = nullptr;
      g_variant_get(reply, "(&s)", &id);
      d.app_id = id;
    } else {
      guint32 value = 0;
      g_variant_get(reply, "(u)", &value);
      (which == kFlags ? d.flags : d.xid) = value;
    }
  }
  // Each answer counts, good or bad. With two inhibitors, the sixth one brings the last count to 0
  // and publishes.
  if (--d.unanswered > 0) return;
  if (std::ranges::all_of(details_, [](const auto& entry) { return entry.second.unanswered == 0; })) {
    publish();
  }
}

void SessionManagerWatch::publish() {
  keepers_.clear();
  for (const auto& [path, d] : details_) {
    // Unknown flags count as not blocking. Flags of 12 pass, as 12 & 8 is 8; flags of 4 do not.
    if (!d.flags || !(*d.flags & kInhibitIdle)) continue;
    Keeper k{.name = d.app_id.empty() ? path : d.app_id};
    // A window id of 0 means none was given. The keeper then has neither pid nor window, and
    // assertions_for looks for a full-screen window instead.
    if (d.xid && *d.xid != 0) k.window = *d.xid;
    keepers_.push_back(std::move(k));
  }
  // Every call has been answered by now; this releases reading_ so that asking() turns false and
  // the next reading can start.
  cancel();
}

// --- Players that only speak X11 -----------------------------------------------------------------

bool IdleResets::note(std::int64_t now_us, std::uint64_t server_idle_ms,
                      std::int64_t user_input_us) {
  // At 100 s with a server idle time of 2000 ms, the server's last input was at 98 s. If the
  // user's was at 90 s, the 8 s gap exceeds the slack and 98 s is noted as a reset, which holds up
  // to 158 s.
  const std::int64_t server_input_us = now_us - static_cast<std::int64_t>(server_idle_ms) * 1000;
  if (server_input_us - user_input_us > kSlackUs) {
    // The later time wins, so a reading that points further back cannot shorten the hold.
    reset_us_ = std::max(reset_us_.value_or(server_input_us), server_input_us);
  }
  return reset_us_ && now_us - *reset_us_ <= kHoldUs;
}

}  // namespace linux_desktop
