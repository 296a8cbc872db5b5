#include "linux/linux_inhibit.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <string_view>

namespace linux_desktop {

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

constexpr const char* kInterfaceXml =
    "<node><interface name='org.freedesktop.ScreenSaver'>"
    "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='UnInhibit'><arg type='u' direction='in'/></method>"
    "</interface></node>";

// How often the name's owners are looked at: whether a desktop service waits for the name, or
// the name is free again.
constexpr std::int64_t kLookEveryUs = 5'000'000;

// How long after the program starts the name is first asked for. A program started at login
// starts beside the desktop's own services, and some of them give up when they find their name
// taken rather than wait for it.
constexpr std::int64_t kFirstLookUs = 20'000'000;

}  // namespace

InhibitService::~InhibitService() { stop(); }

const std::vector<Keeper>& InhibitService::keepers(GDBusConnection* session,
                                                   std::int64_t now_us) {
  if (session != connection_) {
    stop();
    if (session) start(session);
  }
  if (connection_ && now_us >= next_try_us_) {
    next_try_us_ = now_us + kLookEveryUs;
    if (owned_) {
      // A desktop service that asked for the name after this program took it waits in the
      // queue: it gets the name.
      g_dbus_connection_call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "ListQueuedOwners",
                             g_variant_new("(s)", kName), G_VARIANT_TYPE("(as)"),
                             G_DBUS_CALL_FLAGS_NONE, 2000, calls_, on_queue, this);
    } else {
      own();
    }
  }
  return keepers_;
}

void InhibitService::start(GDBusConnection* session) {
  connection_ = G_DBUS_CONNECTION(g_object_ref(session));
  next_try_us_ = g_get_monotonic_time() + kFirstLookUs;
  calls_ = g_cancellable_new();
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
  static const GDBusInterfaceVTable kVTable{on_method, nullptr, nullptr, {}};
  for (const char* path : kPaths) {
    const guint id = g_dbus_connection_register_object(connection_, path, node->interfaces[0],
                                                       &kVTable, this, nullptr, nullptr);
    if (id) objects_.push_back(id);
  }
  g_dbus_node_info_unref(node);
  // The callers' connections closing take their requests with them.
  vanished_ = g_dbus_connection_signal_subscribe(
      connection_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_vanished, this, nullptr);
}

void InhibitService::stop() {
  if (!connection_) return;
  if (owner_) g_bus_unown_name(owner_);
  owner_ = 0;
  owned_ = false;
  for (const guint id : objects_) g_dbus_connection_unregister_object(connection_, id);
  objects_.clear();
  g_dbus_connection_signal_unsubscribe(connection_, vanished_);
  g_cancellable_cancel(calls_);
  g_object_unref(calls_);
  calls_ = nullptr;
  g_object_unref(connection_);
  connection_ = nullptr;
  holds_.clear();
  keepers_.clear();
}

void InhibitService::own() {
  if (owner_) g_bus_unown_name(owner_);
  // Never queued behind a desktop's own service, and replaced by any that asks.
  owner_ = g_bus_own_name_on_connection(
      connection_, kName,
      static_cast<GBusNameOwnerFlags>(G_BUS_NAME_OWNER_FLAGS_ALLOW_REPLACEMENT |
                                      G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE),
      on_acquired, on_lost, this, nullptr);
}

void InhibitService::on_acquired(GDBusConnection*, const gchar*, gpointer self) {
  static_cast<InhibitService*>(self)->owned_ = true;
}

void InhibitService::on_lost(GDBusConnection*, const gchar*, gpointer self) {
  auto* service = static_cast<InhibitService*>(self);
  service->owned_ = false;
  // Requests made of this program stand until their callers end or take them back: the callers
  // never ask the new owner for them.
}

void InhibitService::on_queue(GObject* source, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    g_error_free(error);  // cancelled, or no answer: looked at again later
    return;
  }
  auto* service = static_cast<InhibitService*>(self);
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(as)", &iter);
  const bool others = g_variant_iter_n_children(iter) > 1;
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  if (others && service->owner_) {
    g_bus_unown_name(service->owner_);
    service->owner_ = 0;
    service->owned_ = false;
  }
}

void InhibitService::on_method(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters,
                               GDBusMethodInvocation* call, gpointer self) {
  auto* service = static_cast<InhibitService*>(self);
  const std::string_view name(method);
  if (name == "Inhibit") {
    const gchar *application = nullptr, *reason = nullptr;
    g_variant_get(parameters, "(&s&s)", &application, &reason);
    service->inhibit(call, sender ? sender : "", application);
  } else {
    guint32 cookie = 0;
    g_variant_get(parameters, "(u)", &cookie);
    service->uninhibit(sender ? sender : "", cookie);
    g_dbus_method_invocation_return_value(call, nullptr);
  }
}

void InhibitService::inhibit(GDBusMethodInvocation* call, const std::string& sender,
                             const std::string& application) {
  const std::uint32_t cookie = next_cookie_++;
  holds_[cookie] = {sender, application, std::nullopt};
  g_dbus_method_invocation_return_value(call, g_variant_new("(u)", cookie));
  // Which process asked: the bus daemon knows it by the caller's connection.
  g_dbus_connection_call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                         g_variant_new("(s)", sender.c_str()), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, calls_, on_pid,
                         new std::pair<InhibitService*, std::uint32_t>(this, cookie));
}

void InhibitService::on_pid(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::pair<InhibitService*, std::uint32_t>> asked(
      static_cast<std::pair<InhibitService*, std::uint32_t>*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    g_error_free(error);  // cancelled, or the caller already gone
    return;
  }
  auto& [service, cookie] = *asked;
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  if (const auto it = service->holds_.find(cookie); it != service->holds_.end()) {
    it->second.pid = static_cast<std::int32_t>(pid);
    service->update();
  }
}

void InhibitService::uninhibit(const std::string& sender, std::uint32_t cookie) {
  const auto it = holds_.find(cookie);
  if (it == holds_.end() || it->second.sender != sender) return;
  holds_.erase(it);
  update();
}

void InhibitService::on_vanished(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar*, GVariant* parameters, gpointer self) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
  const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  if (name[0] == ':' && !*new_owner) static_cast<InhibitService*>(self)->forget(name);
}

void InhibitService::forget(const std::string& sender) {
  const auto gone = std::erase_if(holds_, [&](const auto& h) { return h.second.sender == sender; });
  if (gone) update();
}

void InhibitService::update() {
  keepers_.clear();
  for (const auto& [_, hold] : holds_) {
    if (hold.pid) keepers_.push_back({.name = hold.application, .pid = hold.pid});
  }
}

}  // namespace linux_desktop
