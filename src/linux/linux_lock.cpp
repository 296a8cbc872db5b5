/*
 * Reports whether the session is locked by combining logind's LockedHint with the active state of
 * the screen saver services. Each source is a BusFlag, and locked() asks all of them and joins
 * their answers with "or". When the environment yields no session path, finding_ steps through a
 * lookup by process id and then by "auto", started by locked() and moved on by on_session. Replies
 * arrive in the background, so locked() answers from what is known so far.
 */
#include "linux/linux_lock.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace linux_desktop {

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";

GVariant* hint_parameters() { return g_variant_new("(ss)", kSession, "LockedHint"); }

}  // namespace

std::optional<bool> hint_from_signal(GVariant* parameters, bool& ask) {
  // PropertiesChanged(interface, changed, invalidated).
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return std::nullopt;
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  gboolean hint = FALSE;
  // `has` keeps a hint that is present but false apart from one that is absent or not a boolean;
  // only the latter returns nothing.
  const bool has = g_variant_lookup(changed, "LockedHint", "b", &hint);
  g_variant_unref(changed);
  const gchar** invalidated = nullptr;
  // This format allocates only the array, while the strings still belong to `parameters`. Hence
  // the plain g_free, and no name may be kept past this call.
  g_variant_get_child(parameters, 2, "^a&s", &invalidated);
  for (const gchar** name = invalidated; name && *name; ++name) {
    if (std::string_view(*name) == "LockedHint") ask = true;
  }
  g_free(invalidated);
  return has ? std::optional<bool>(hint != FALSE) : std::nullopt;
}

std::optional<bool> active_from_signal(GVariant* parameters, bool&) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return std::nullopt;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  return active != FALSE;
}

LockWatch::LockWatch() {
  const char* id = std::getenv("XDG_SESSION_ID");
  // An unset or empty variable gives an empty path, which starts the lookup by process id.
  // Otherwise finding_ keeps its default, Done, and no lookup runs.
  const std::string path = id && *id ? session_path(id) : std::string();
  if (path.empty()) finding_ = Finding::ByPid;
  hint_ = std::make_unique<BusFlag>(BusFlag::Source{
      kLogin, path, "org.freedesktop.DBus.Properties", "Get", hint_parameters, "(v)",
      "org.freedesktop.DBus.Properties", "PropertiesChanged", kSession, hint_from_signal});
  // org.freedesktop.ScreenSaver is listed under two object paths, so there is one flag for each
  // path rather than for each name.
  for (std::size_t i = 0; i < kSaverServices.size(); ++i) {
    const SaverService& s = kSaverServices[i];
    savers_[i] = std::make_unique<BusFlag>(BusFlag::Source{
        s.name, s.path, s.name == std::string_view("org.freedesktop.ScreenSaver")
                            ? "org.freedesktop.ScreenSaver"
                            : s.name,
        "GetActive", nullptr, "(b)", nullptr, "ActiveChanged", nullptr, active_from_signal});
  }
}

LockWatch::~LockWatch() {
  // on_session receives a bare pointer to this object; cancelling makes it return before using
  // that pointer.
  if (pending_) {
    g_cancellable_cancel(pending_);
    g_object_unref(pending_);
  }
}

bool LockWatch::locked(Buses& buses, std::int64_t now_us) {
  GDBusConnection* system = buses.system();
  // One lookup runs at a time, and after a failure only when the back-off allows it. Once finding_
  // is Done this is skipped for good.
  if (finding_ != Finding::Done && system && !pending_ && back_off_.due(now_us)) {
    find_session(system);
  }
  // An answer not yet known counts as unlocked.
  bool locked = hint_->value(system, now_us).value_or(false);
  GDBusConnection* session = buses.session();
  // value() stands left of the "or" so that it runs for every saver. The other way round, the
  // first true answer would keep the remaining savers from being asked.
  for (auto& saver : savers_) locked = saver->value(session, now_us).value_or(false) || locked;
  return locked;
}

bool LockWatch::asking() const {
  if (pending_ || hint_->asking()) return true;
  for (const auto& saver : savers_) {
    if (saver->asking()) return true;
  }
  return false;
}

void LockWatch::find_session(GDBusConnection* system) {
  pending_ = g_cancellable_new();
  // Both calls demand a reply of type (o); GDBus turns any other into an error, so on_session can
  // unpack the path without checking.
  if (finding_ == Finding::ByPid) {
    g_dbus_connection_call(system, kLogin, kLoginPath, kLoginManager, "GetSessionByPID",
                           g_variant_new("(u)", static_cast<guint32>(getpid())),
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, pending_,
                           on_session, this);
  } else {
    g_dbus_connection_call(system, kLogin, kLoginPath, kLoginManager, "GetSession",
                           g_variant_new("(s)", "auto"), G_VARIANT_TYPE("(o)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, pending_, on_session, this);
  }
}

void LockWatch::on_session(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  auto* watch = static_cast<LockWatch*>(self);
  // Released on every outcome but cancellation, where the destructor has already done it. While it
  // is set, locked() starts no further lookup.
  g_object_unref(watch->pending_);
  watch->pending_ = nullptr;
  if (reply) {
    const gchar* path = nullptr;
    // The path points into `reply`, so it must be handed over before the reply is released.
    g_variant_get(reply, "(&o)", &path);
    // The session's own path: logind signals changes of the hint only there.
    watch->hint_->set_path(path);
    watch->finding_ = Finding::Done;
    g_variant_unref(reply);
    return;
  }
  // logind's own refusal (no session for this process) moves on to the next way; no answer at
  // all, or no logind yet, is asked again later.
  const std::string name = error_name(error);
  g_error_free(error);
  // A process outside any session is refused by process id and moves to Auto; a second refusal
  // ends at Done. A timeout in between changes no state, so the same question is asked again after
  // the back-off.
  const bool refused = !name.empty() && name != "org.freedesktop.DBus.Error.ServiceUnknown" &&
                       name != "org.freedesktop.DBus.Error.NameHasNoOwner";
  if (!refused) {
    watch->back_off_.failed(g_get_monotonic_time());
  } else if (watch->finding_ == Finding::ByPid) {
    watch->finding_ = Finding::Auto;
  } else {
    watch->finding_ = Finding::Done;  // no session to follow
  }
}

}  // namespace linux_desktop
