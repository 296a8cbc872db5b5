/*
 * Asks bus services for answers without waiting for them and hands out the last one known. Callers
 * poll with the current time; a poll may send a call, and its reply arrives later through the main
 * loop and updates the stored state. At most one call per object is out, held by a cancellable
 * that also tells a late callback its object may be gone. Failures are sorted into missing and
 * passing, and passing ones are spaced out by a growing delay. Followed flags also listen for
 * signals and for changes of the service's owner.
 */
#include "linux/linux_bus.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <string_view>

namespace linux_desktop {

namespace {

// A service slower than this is taken as busy; its answer is asked for again later.
constexpr int kCallTimeoutMs = 2000;

// A bus that could not be reached is tried again after this long.
constexpr std::int64_t kRetryUs = 5'000'000;

// Inhibitors come and go with whole programs (a video player starting to play).
constexpr std::int64_t kInhibitorsKeepUs = 1'000'000;

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// Whether a finished call was cancelled: then the object that made it is gone.
bool cancelled(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

// The remote name is a newly allocated string or null, so it is copied and then freed.
std::string error_name(GError* error) {
  gchar* remote = g_dbus_error_get_remote_error(error);
  std::string name = remote ? remote : "";
  g_free(remote);
  return name;
}

Buses::~Buses() {
  for (Held* held : {&system_, &session_}) {
    if (held->connection) g_object_unref(held->connection);
  }
}

GDBusConnection* Buses::system() { return get(G_BUS_TYPE_SYSTEM, system_); }
GDBusConnection* Buses::session() { return get(G_BUS_TYPE_SESSION, session_); }

GDBusConnection* Buses::get(int type, Held& held) {
  // A closed connection would fail every call, so its reference is dropped here and a new
  // connection is tried in the same pass.
  if (held.connection && g_dbus_connection_is_closed(held.connection)) {
    g_object_unref(held.connection);
    held.connection = nullptr;
  }
  if (held.connection) return held.connection;
  const std::int64_t now = g_get_monotonic_time();
  // The retry time starts at 0, so the first use connects at once. After a failure at 10 s,
  // nothing is tried before 15 s.
  if (now < held.retry_at_us) return nullptr;
  GError* error = nullptr;
  held.connection = g_bus_get_sync(static_cast<GBusType>(type), nullptr, &error);
  if (!held.connection) {
    g_error_free(error);
    held.retry_at_us = now + kRetryUs;
    return nullptr;
  }
  // A bus that goes away takes only its answers with it, not the program.
  g_dbus_connection_set_exit_on_close(held.connection, FALSE);
  return held.connection;
}

void BackOff::failed(std::int64_t now_us) {
  // Uses the present wait before doubling it: failures in a row wait 1, 2, 4, 8, 16 and 32
  // seconds, then 60, since 64 is over the cap.
  retry_at_us_ = now_us + wait_us_;
  wait_us_ = std::min(wait_us_ * 2, kMostUs);
}

Failure failure_of(const std::string& name) {
  static constexpr std::string_view kMissing[] = {
      "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
      "org.freedesktop.DBus.Error.UnknownMethod",  "org.freedesktop.DBus.Error.UnknownObject",
      "org.freedesktop.DBus.Error.UnknownInterface", "org.freedesktop.DBus.Error.UnknownProperty",
      "org.freedesktop.DBus.Error.NotSupported",
  };
  // Any name not listed, the empty one included, counts as passing and so leads to another try.
  return std::ranges::find(kMissing, name) != std::end(kMissing) ? Failure::Missing
                                                                   : Failure::Passing;
}

std::optional<bool> boolean_in(GVariant* reply) {
  if (!reply || !g_variant_is_of_type(reply, G_VARIANT_TYPE_TUPLE) ||
      g_variant_n_children(reply) != 1) {
    return std::nullopt;
  }
  // The child comes with its own reference. When it is a variant, the inner value replaces it and
  // the outer one is released, so one unref at the end fits both cases.
  GVariant* value = g_variant_get_child_value(reply, 0);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  std::optional<bool> answer;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) answer = g_variant_get_boolean(value);
  g_variant_unref(value);
  return answer;
}

// --- A followed yes-or-no answer ---------------------------------------------------------------

BusFlag::BusFlag(Source source) : source_(std::move(source)) {}

BusFlag::~BusFlag() {
  // Both steps are needed before the memory goes: subscriptions and a call in flight hold a bare
  // pointer to this object.
  unsubscribe();
  forget();
}

void BusFlag::set_path(std::string path) {
  if (path == source_.path) return;
  // An extra reference keeps the connection alive across unsubscribe, which gives up the one held
  // here. Without a connection, the next value() call subscribes with the new path.
  GDBusConnection* connection = connection_ ? G_DBUS_CONNECTION(g_object_ref(connection_)) : nullptr;
  unsubscribe();
  forget();
  source_.path = std::move(path);
  if (connection) {
    subscribe(connection);
    g_object_unref(connection);
  }
}

std::optional<bool> BusFlag::value(GDBusConnection* connection, std::int64_t now_us) {
  // A changed connection, null included, voids the old answer and its subscriptions. Subscribing
  // comes before the call below, so a change that happens while the call is out is still
  // signalled.
  if (connection != connection_) {
    unsubscribe();
    forget();
    if (connection) subscribe(connection);
  }
  if (!connection || source_.path.empty()) return std::nullopt;
  if (ask_ && !pending_ && back_off_.due(now_us)) {
    // Cleared before the call goes out, so a signal that arrives meanwhile can ask for another
    // one.
    ask_ = false;
    pending_ = g_cancellable_new();
    GVariant* parameters = source_.parameters ? source_.parameters() : nullptr;
    // No reply type is demanded here, so an unexpected one reaches on_reply and is handled there.
    // NO_AUTO_START keeps a mere question from launching the service.
    g_dbus_connection_call(connection, source_.service, source_.path.c_str(), source_.interface,
                           source_.method, parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                           kCallTimeoutMs, pending_, on_reply, this);
  }
  return value_;
}

void BusFlag::forget() {
  if (pending_) {
    // The cancelled call still runs its callback later, which returns without touching this
    // object. Dropping the reference is fine because the call keeps its own.
    g_cancellable_cancel(pending_);
    g_object_unref(pending_);
    pending_ = nullptr;
  }
  value_.reset();
  ask_ = true;
  // A new owner, path or connection starts with no delay left over from the old one.
  back_off_.answered();
}

void BusFlag::on_reply(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // This test must come before `self` is used, since a cancelled call may outlive its flag.
  if (cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* flag = static_cast<BusFlag*>(self);
  g_object_unref(flag->pending_);
  flag->pending_ = nullptr;
  if (reply) {
    // An answer of another type than the interface promises says nothing.
    flag->value_ = g_variant_is_of_type(reply, G_VARIANT_TYPE(flag->source_.reply_type))
                       ? boolean_in(reply)
                       : std::nullopt;
    flag->back_off_.answered();
    g_variant_unref(reply);
    return;
  }
  // A service without the method has no answer to give: that is not knowing, never a "no". It
  // is asked again when the name changes hands. One that is slow or busy is asked again later.
  flag->value_.reset();
  // After a missing service or method, nothing here asks again; a signal or a change of owner can.
  if (failure_of(error_name(error)) == Failure::Passing) {
    flag->ask_ = true;
    flag->back_off_.failed(g_get_monotonic_time());
  }
  g_error_free(error);
}

void BusFlag::subscribe(GDBusConnection* connection) {
  // Holds its own reference, so the pointer compared in value() cannot be reused for another
  // connection.
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  if (source_.signal && !source_.path.empty()) {
    signal_ = g_dbus_connection_signal_subscribe(
        connection, source_.service, source_.signal_interface, source_.signal,
        source_.path.c_str(), source_.signal_arg0, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this,
        nullptr);
  }
  // The first argument of NameOwnerChanged is the name, so filtering on the service leaves out the
  // other names on the bus.
  owner_ = g_dbus_connection_signal_subscribe(
      connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", source_.service, G_DBUS_SIGNAL_FLAGS_NONE, on_owner, this, nullptr);
}

void BusFlag::unsubscribe() {
  if (!connection_) return;
  // The signal subscription exists only for sources that name a signal and have a path, while the
  // owner subscription is made with each connection.
  if (signal_) g_dbus_connection_signal_unsubscribe(connection_, signal_);
  g_dbus_connection_signal_unsubscribe(connection_, owner_);
  signal_ = owner_ = 0;
  g_object_unref(connection_);
  connection_ = nullptr;
}

void BusFlag::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self) {
  auto* flag = static_cast<BusFlag*>(self);
  bool ask = false;
  // A signal that carries no answer leaves the known one standing until the new call replies.
  if (const auto value = flag->source_.from_signal(parameters, ask)) flag->value_ = value;
  if (ask) flag->ask_ = true;
}

void BusFlag::on_owner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer self) {
  auto* flag = static_cast<BusFlag*>(self);
  // Cancels a call to the old owner too, so its late reply cannot pass for the new owner's answer.
  flag->forget();
  // The name let go: nobody to ask until it has an owner again.
  const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) {
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    if (!*new_owner) flag->ask_ = false;
  }
}

// --- logind's inhibitors -------------------------------------------------------------------------

bool blocks_idle(std::string_view what) {
  // Compares whole parts: "sleep:idle" matches at its second part, while "idle-hint" does not
  // match.
  while (!what.empty()) {
    const std::size_t colon = what.find(':');
    if (what.substr(0, colon) == "idle") return true;
    if (colon == std::string_view::npos) break;
    what.remove_prefix(colon + 1);
  }
  return false;
}

std::string session_path(const std::string& id) {
  std::string path = "/org/freedesktop/login1/session/";
  if (id.empty()) return path + "_";
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < id.size(); ++i) {
    const auto c = static_cast<unsigned char>(id[i]);
    // A leading digit is escaped but a later one is not: "2" becomes "_32" and "c2" stays "c2".
    // Other bytes turn into an underscore and two hex digits, so "a-b" gives "a_2db".
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9' && i > 0);
    if (plain) {
      path.push_back(static_cast<char>(c));
    } else {
      path += {'_', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return path;
}

std::vector<Inhibitor> inhibitors_in(GVariant* reply) {
  std::vector<Inhibitor> inhibitors;
  if (!reply || !g_variant_is_of_type(reply, G_VARIANT_TYPE("(a(ssssuu))"))) return inhibitors;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(ssssuu))", &iter);
  const gchar *what, *who, *why, *mode;
  guint32 uid, pid;
  // The "&s" strings are borrowed from the reply; push_back copies them into the record, so the
  // list outlives it.
  while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid)) {
    inhibitors.push_back({what, who, why, mode, uid, pid});
  }
  g_variant_iter_free(iter);
  return inhibitors;
}

InhibitorWatch::~InhibitorWatch() {
  if (pending_) {
    g_cancellable_cancel(pending_);
    g_object_unref(pending_);
  }
}

const std::vector<Inhibitor>& InhibitorWatch::inhibitors(Buses& buses, std::int64_t now_us) {
  // While a call is out or a delay runs, the last list is returned as it is, even if it is old.
  if (pending_ || !back_off_.due(now_us)) return last_;
  if (asked_ && now_us - asked_us_ < kInhibitorsKeepUs) return last_;
  // The flag lets the first call through whatever the clock reads. Both are set before the bus is
  // fetched, so a missing bus also waits out the second.
  asked_ = true;
  asked_us_ = now_us;
  GDBusConnection* system = buses.system();
  if (!system) {
    // Without a system bus the old list is dropped instead of being shown as current.
    last_.clear();
    return last_;
  }
  pending_ = g_cancellable_new();
  g_dbus_connection_call(system, kLogin, kLoginPath, kLoginManager, "ListInhibitors", nullptr,
                         nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, pending_,
                         on_reply, this);
  return last_;
}

void InhibitorWatch::on_reply(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // The destructor cancels the call, so `self` may already be gone here.
  if (cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* watch = static_cast<InhibitorWatch*>(self);
  g_object_unref(watch->pending_);
  watch->pending_ = nullptr;
  if (reply) {
    watch->last_ = inhibitors_in(reply);
    watch->back_off_.answered();
    g_variant_unref(reply);
    return;
  }
  // No logind means no inhibitors; a slow one keeps its last answer and is asked less often.
  if (failure_of(error_name(error)) == Failure::Missing) {
    // No delay is added in this case, so the next question can go out once the usual second is
    // over.
    watch->last_.clear();
  } else {
    watch->back_off_.failed(g_get_monotonic_time());
  }
  g_error_free(error);
}

}  // namespace linux_desktop
