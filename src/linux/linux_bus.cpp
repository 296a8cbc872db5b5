#include "linux/linux_bus.hpp"

#include <gio/gio.h>

#include <cstdlib>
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

GDBusConnection* bus(GBusType type) {
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_sync(type, nullptr, &error);
  if (!connection) {
    g_error_free(error);
    return nullptr;
  }
  // A bus that goes away takes only its answers with it, not the program.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  return connection;
}

// The reply of one call, or null.
GVariant* call(GBusType type, const char* name, const char* path, const char* interface,
               const char* method, GVariant* parameters, const char* reply_type) {
  GDBusConnection* connection = bus(type);
  if (!connection) {
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      connection, name, path, interface, method, parameters, G_VARIANT_TYPE(reply_type),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (error) g_error_free(error);
  g_object_unref(connection);
  return reply;
}

}  // namespace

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

std::vector<Inhibitor> read_inhibitors() {
  std::vector<Inhibitor> inhibitors;
  GVariant* reply =
      call(G_BUS_TYPE_SYSTEM, "org.freedesktop.login1", "/org/freedesktop/login1",
           "org.freedesktop.login1.Manager", "ListInhibitors", nullptr, "(a(ssssuu))");
  if (!reply) return inhibitors;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(ssssuu))", &iter);
  const gchar *what, *who, *why, *mode;
  guint32 uid, pid;
  while (g_variant_iter_next(iter, "(&s&s&s&suu)", &what, &who, &why, &mode, &uid, &pid)) {
    inhibitors.push_back({what, who, why, mode, uid, pid});
  }
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return inhibitors;
}

bool read_locked() {
  const char* id = std::getenv("XDG_SESSION_ID");
  const std::string path = id && *id ? session_path(id) : "/org/freedesktop/login1/session/auto";
  if (GVariant* reply =
          call(G_BUS_TYPE_SYSTEM, "org.freedesktop.login1", path.c_str(),
               "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), "(v)")) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool locked =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    if (locked) return true;
  }
  if (GVariant* reply =
          call(G_BUS_TYPE_SESSION, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
               "org.freedesktop.ScreenSaver", "GetActive", nullptr, "(b)")) {
    gboolean active = FALSE;
    g_variant_get(reply, "(b)", &active);
    g_variant_unref(reply);
    return active != FALSE;
  }
  return false;
}

}  // namespace linux_desktop
