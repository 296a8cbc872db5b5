#include "linux/linux_bus.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace linux_desktop {

namespace {

// A slow service must not hold the animation up for long.
constexpr int kCallTimeoutMs = 250;

bool blocks_idle(std::string_view what) {
  while (!what.empty()) {
    const std::size_t colon = what.find(':');
    if (what.substr(0, colon) == "idle") return true;
    if (colon == std::string_view::npos) break;
    what.remove_prefix(colon + 1);
  }
  return false;
}

// A bus that could not be reached is tried again after this long.
constexpr std::int64_t kRetryUs = 5'000'000;

// The reply of one call, or null.
GVariant* call(GDBusConnection* connection, const char* name, const char* path,
               const char* interface, const char* method, GVariant* parameters,
               const char* reply_type) {
  if (!connection) {
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, name, path, interface, method, parameters, G_VARIANT_TYPE(reply_type),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (error) g_error_free(error);
  return reply;
}

}  // namespace

Buses::~Buses() {
  for (Held* held : {&system_, &session_}) {
    if (held->connection) g_object_unref(held->connection);
  }
}

GDBusConnection* Buses::system() { return get(G_BUS_TYPE_SYSTEM, system_); }
GDBusConnection* Buses::session() { return get(G_BUS_TYPE_SESSION, session_); }

GDBusConnection* Buses::get(int type, Held& held) {
  if (held.connection && g_dbus_connection_is_closed(held.connection)) {
    g_object_unref(held.connection);
    held.connection = nullptr;
  }
  if (held.connection) return held.connection;
  const std::int64_t now = g_get_monotonic_time();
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

std::string session_path(const std::string& id) {
  std::string path = "/org/freedesktop/login1/session/";
  if (id.empty()) return path + "_";
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < id.size(); ++i) {
    const auto c = static_cast<unsigned char>(id[i]);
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

namespace {

std::vector<Inhibitor> inhibitors_in(GVariant* reply) {
  std::vector<Inhibitor> inhibitors;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(ssssuu))", &iter);
  const gchar *what, *who, *why, *mode;
  guint32 uid, pid;
  while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid)) {
    inhibitors.push_back({what, who, why, mode, uid, pid});
  }
  g_variant_iter_free(iter);
  return inhibitors;
}

// Where logind lists its inhibitors.
constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// Inhibitors come and go with whole programs (a video player starting to play); a second's delay
// in seeing one is not noticed.
constexpr std::int64_t kInhibitorsKeepUs = 1'000'000;

}  // namespace

std::vector<Inhibitor> read_inhibitors(Buses& buses) {
  GVariant* reply = call(buses.system(), kLogin, kLoginPath, kLoginManager, "ListInhibitors",
                         nullptr, "(a(ssssuu))");
  if (!reply) return {};
  std::vector<Inhibitor> inhibitors = inhibitors_in(reply);
  g_variant_unref(reply);
  return inhibitors;
}

InhibitorWatch::~InhibitorWatch() {
  if (pending_) {
    g_cancellable_cancel(pending_);
    g_object_unref(pending_);
  }
}

const std::vector<Inhibitor>& InhibitorWatch::inhibitors(Buses& buses, std::int64_t now_us) {
  if (!read_) {
    last_ = read_inhibitors(buses);
    read_ = true;
    asked_us_ = now_us;
  } else if (!pending_ && now_us - asked_us_ >= kInhibitorsKeepUs) {
    asked_us_ = now_us;
    if (GDBusConnection* system = buses.system()) {
      pending_ = g_cancellable_new();
      g_dbus_connection_call(system, kLogin, kLoginPath, kLoginManager, "ListInhibitors", nullptr,
                             G_VARIANT_TYPE("(a(ssssuu))"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                             kCallTimeoutMs, pending_, on_reply, this);
    } else {
      last_.clear();
    }
  }
  return last_;
}

void InhibitorWatch::on_reply(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // A cancelled call's watch is gone.
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(error);
    return;
  }
  auto* watch = static_cast<InhibitorWatch*>(self);
  g_object_unref(watch->pending_);
  watch->pending_ = nullptr;
  if (error) g_error_free(error);
  // No answer means no logind, as for the first reading.
  watch->last_ = reply ? inhibitors_in(reply) : std::vector<Inhibitor>{};
  if (reply) g_variant_unref(reply);
}

// One yes-or-no answer of a service: read with a call, then changed by the service's signal,
// and read again after the service is replaced. A service that is not there answers no until it
// appears.
class LockWatch::Flag {
 public:
  struct Source {
    const char* service;
    std::string path;
    const char* signal_interface;
    const char* signal;
    const char* signal_arg0;  // or null
    // Reads the answer with a call; no value when the service did not answer.
    std::optional<bool> (*read)(GDBusConnection*, const std::string& path, bool& missing);
    // The answer a signal carries, if it carries one; `forget` when it says to read it again.
    std::optional<bool> (*from_signal)(GVariant* parameters, bool& forget);
  };

  explicit Flag(Source source) : source_(std::move(source)) {}
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;
  ~Flag() { unsubscribe(); }

  bool value(GDBusConnection* connection) {
    if (connection != connection_) {
      unsubscribe();
      if (connection) subscribe(connection);
    }
    if (!connection) return false;
    if (!value_) {
      bool missing = false;
      value_ = source_.read(connection, source_.path, missing);
      // Nobody to ask: no until the service's name gets an owner.
      if (!value_ && missing) value_ = false;
    }
    return value_.value_or(false);
  }

 private:
  void subscribe(GDBusConnection* connection) {
    connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
    signal_ = g_dbus_connection_signal_subscribe(
        connection, source_.service, source_.signal_interface, source_.signal, source_.path.c_str(),
        source_.signal_arg0, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    owner_ = g_dbus_connection_signal_subscribe(connection, "org.freedesktop.DBus",
                                                "org.freedesktop.DBus", "NameOwnerChanged",
                                                "/org/freedesktop/DBus", source_.service,
                                                G_DBUS_SIGNAL_FLAGS_NONE, on_owner, this, nullptr);
  }

  void unsubscribe() {
    if (!connection_) return;
    g_dbus_connection_signal_unsubscribe(connection_, signal_);
    g_dbus_connection_signal_unsubscribe(connection_, owner_);
    g_object_unref(connection_);
    connection_ = nullptr;
    value_.reset();
  }

  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self) {
    auto* flag = static_cast<Flag*>(self);
    bool forget = false;
    if (const auto value = flag->source_.from_signal(parameters, forget)) flag->value_ = value;
    if (forget) flag->value_.reset();
  }

  static void on_owner(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant*, gpointer self) {
    static_cast<Flag*>(self)->value_.reset();
  }

  Source source_;
  GDBusConnection* connection_ = nullptr;
  guint signal_ = 0, owner_ = 0;
  std::optional<bool> value_;
};

namespace {

bool missing_service(GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
}

// One call's Boolean answer; `missing` when nobody is there to give one.
std::optional<bool> ask(GDBusConnection* connection, const char* service, const std::string& path,
                        const char* interface, const char* method, GVariant* parameters,
                        const char* reply_type, bool& missing) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, service, path.c_str(), interface, method, parameters, G_VARIANT_TYPE(reply_type),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (!reply) {
    missing = missing_service(error);
    g_error_free(error);
    return std::nullopt;
  }
  GVariant* value = g_variant_get_child_value(reply, 0);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  std::optional<bool> answer;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) answer = g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return answer;
}

std::optional<bool> read_hint(GDBusConnection* connection, const std::string& path, bool& missing) {
  return ask(connection, "org.freedesktop.login1", path, "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), "(v)", missing);
}

// PropertiesChanged(interface, changed, invalidated) of the session.
std::optional<bool> hint_from_signal(GVariant* parameters, bool& forget) {
  GVariant* changed = g_variant_get_child_value(parameters, 1);
  gboolean hint = FALSE;
  const bool has = g_variant_lookup(changed, "LockedHint", "b", &hint);
  g_variant_unref(changed);
  const gchar** invalidated = nullptr;
  g_variant_get_child(parameters, 2, "^a&s", &invalidated);
  for (const gchar** name = invalidated; name && *name; ++name) {
    if (std::string_view(*name) == "LockedHint") forget = true;
  }
  g_free(invalidated);
  return has ? std::optional<bool>(hint != FALSE) : std::nullopt;
}

std::optional<bool> read_saver(GDBusConnection* connection, const std::string& path,
                               bool& missing) {
  return ask(connection, "org.freedesktop.ScreenSaver", path, "org.freedesktop.ScreenSaver",
             "GetActive", nullptr, "(b)", missing);
}

// ActiveChanged(active).
std::optional<bool> saver_from_signal(GVariant* parameters, bool&) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return std::nullopt;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  return active != FALSE;
}

std::string own_session_path() {
  const char* id = std::getenv("XDG_SESSION_ID");
  return id && *id ? session_path(id) : "/org/freedesktop/login1/session/auto";
}

}  // namespace

LockWatch::LockWatch()
    : hint_(std::make_unique<Flag>(Flag::Source{
          "org.freedesktop.login1", own_session_path(), "org.freedesktop.DBus.Properties",
          "PropertiesChanged", "org.freedesktop.login1.Session", read_hint, hint_from_signal})),
      saver_(std::make_unique<Flag>(Flag::Source{"org.freedesktop.ScreenSaver",
                                                 "/org/freedesktop/ScreenSaver",
                                                 "org.freedesktop.ScreenSaver", "ActiveChanged",
                                                 nullptr, read_saver, saver_from_signal})) {}

LockWatch::~LockWatch() = default;

bool LockWatch::locked(Buses& buses) {
  return hint_->value(buses.system()) || saver_->value(buses.session());
}

}  // namespace linux_desktop
