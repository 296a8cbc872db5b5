// Following GNOME's idle monitor over a private bus, against a stand-in that answers as the
// monitor does, or in other terms: the watches it arms, what their signals make of the clock, and
// a monitor that comes late or answers wrongly.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_seat_idle.hpp"

namespace linux_desktop {
namespace {

constexpr const char* kName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

// The monitor's interface, with the idle time's type left open so a stand-in can answer wrongly.
std::string interface_xml(const std::string& idletime_type) {
  return "<node><interface name='org.gnome.Mutter.IdleMonitor'>"
         "<method name='GetIdletime'><arg type='" +
         idletime_type +
         "' direction='out'/></method>"
         "<method name='AddIdleWatch'><arg type='t' direction='in'/>"
         "<arg type='u' direction='out'/></method>"
         "<method name='AddUserActiveWatch'><arg type='u' direction='out'/></method>"
         "<method name='RemoveWatch'><arg type='u' direction='in'/></method>"
         "<signal name='WatchFired'><arg type='u'/></signal>"
         "</interface></node>";
}

GDBusConnection* connect(const char* address) {
  return g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// GNOME's idle monitor stood in for, on a connection of its own.
class StandIn {
 public:
  StandIn(const char* address, const std::string& idletime_type = "t")
      : connection_(connect(address)), idletime_type_(idletime_type) {
    GDBusNodeInfo* node =
        g_dbus_node_info_new_for_xml(interface_xml(idletime_type).c_str(), nullptr);
    static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable,
                                                this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* owned = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", kName, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    if (owned) g_variant_unref(owned);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() {
    g_dbus_connection_unregister_object(connection_, object_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }

  void fire(GVariant* parameters) {
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, "WatchFired", parameters,
                                  nullptr);
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  }

  std::uint64_t idle_ms = 4000;
  int readings = 0;
  std::vector<std::uint64_t> idle_watches;  // their intervals, in the order added
  std::vector<std::uint32_t> idle_ids;
  std::vector<std::uint32_t> active_watches;
  std::uint32_t next_id = 1;

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer self) {
    auto* s = static_cast<StandIn*>(self);
    const std::string name = method;
    if (name == "GetIdletime") {
      ++s->readings;
      g_dbus_method_invocation_return_value(invocation, s->idletime_type_ == "t"
                                                            ? g_variant_new("(t)", s->idle_ms)
                                                            : g_variant_new("(s)", "soon"));
    } else if (name == "AddIdleWatch") {
      guint64 interval = 0;
      g_variant_get(parameters, "(t)", &interval);
      s->idle_watches.push_back(interval);
      s->idle_ids.push_back(s->next_id);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", s->next_id++));
    } else if (name == "AddUserActiveWatch") {
      s->active_watches.push_back(s->next_id);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", s->next_id++));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  GDBusConnection* connection_;
  std::string idletime_type_;
  unsigned object_ = 0;
};

class SeatIdleBus : public ::testing::Test {
 protected:
  SeatIdleBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) {
    // The private bus takes over the session bus's address while it is up; the other tests of
    // this process get theirs back.
    if (const char* session = g_getenv("DBUS_SESSION_BUS_ADDRESS")) session_ = session;
    g_test_dbus_up(bus_);
    address_ = g_test_dbus_get_bus_address(bus_);
    client_ = connect(address_.c_str());
  }
  ~SeatIdleBus() override {
    watch_.reset();
    g_dbus_connection_close_sync(client_, nullptr, nullptr);
    g_object_unref(client_);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    if (session_) g_setenv("DBUS_SESSION_BUS_ADDRESS", session_->c_str(), TRUE);
  }

  // Runs the main loop, following the monitor, until `done` or `seconds` have passed.
  bool until(const std::function<bool()>& done, double seconds = 5) {
    const std::int64_t end = g_get_monotonic_time() + static_cast<std::int64_t>(seconds * 1e6);
    while (g_get_monotonic_time() < end) {
      watch_->follow(client_, g_get_monotonic_time());
      if (done()) return true;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(2000);
    }
    return false;
  }

  // Seconds since the last input the watch knows of.
  double idle_seconds() {
    const std::int64_t now = g_get_monotonic_time();
    const auto last = watch_->last_input_us(now);
    return last ? static_cast<double>(now - *last) / 1e6 : -1;
  }

  GTestDBus* bus_;
  std::optional<std::string> session_;
  std::string address_;
  GDBusConnection* client_;
  std::unique_ptr<SeatIdleWatch> watch_ = std::make_unique<SeatIdleWatch>();
};

TEST_F(SeatIdleBus, TheWatchesKeepTheClockAndAreArmedAgainAfterEachIdleSpell) {
  StandIn monitor(address_.c_str());
  ASSERT_TRUE(until([&] {
    return watch_->present() == true && monitor.active_watches.size() == 1 &&
           monitor.idle_watches.size() == 1 && !watch_->asking();
  }));
  EXPECT_EQ(monitor.idle_watches.front(), SeatIdleWatch::kIdleWatchMs);
  EXPECT_NEAR(idle_seconds(), 4.0, 0.5);

  // A key: the seat is in use until the idle watch fires.
  monitor.fire(g_variant_new("(u)", monitor.active_watches.front()));
  ASSERT_TRUE(until([&] { return idle_seconds() == 0; }));
  const int readings = monitor.readings;
  // A signal in other terms, or of a watch not this program's, changes nothing.
  monitor.fire(g_variant_new("(s)", "1"));
  monitor.fire(g_variant_new("(u)", 77u));
  // Lets the signals arrive, and the second pass that the idle watch waits for.
  until([] { return false; }, 1.2);
  EXPECT_EQ(idle_seconds(), 0);
  EXPECT_EQ(monitor.active_watches.size(), 1u);

  // A second without input: the last input was a second before the signal, and a new watch for
  // the next input is armed, with a reading right behind it.
  monitor.idle_ms = 1000;
  monitor.fire(g_variant_new("(u)", monitor.idle_ids.front()));
  ASSERT_TRUE(until([&] { return monitor.active_watches.size() == 2 && !watch_->asking(); }));
  EXPECT_NEAR(idle_seconds(), 1.0, 0.5);
  EXPECT_GT(monitor.readings, readings);
}

TEST_F(SeatIdleBus, AMonitorThatComesLateIsFollowedAndOneAnsweringInOtherTermsIsNot) {
  ASSERT_TRUE(until([&] { return watch_->present() == false; }));  // nobody there yet
  EXPECT_EQ(watch_->last_input_us(g_get_monotonic_time()), std::nullopt);
  {
    StandIn odd(address_.c_str(), "s");
    // Its name appearing is the cue to ask again; its answer says nothing it can use.
    ASSERT_TRUE(until([&] { return odd.readings > 0 && !watch_->asking(); }));
    EXPECT_EQ(watch_->present(), false);
  }
  StandIn monitor(address_.c_str());
  ASSERT_TRUE(until([&] { return watch_->present() == true; }));
  EXPECT_NEAR(idle_seconds(), 4.0, 0.5);
}

}  // namespace
}  // namespace linux_desktop
