#pragma once
// The freedesktop screen saver's Inhibit and UnInhibit, served while no desktop service owns the
// name. On a bare window manager, browsers and players ask that service to keep the screen on
// and nobody hears them; served here, each request comes with the asking process. The name goes
// at once to any desktop service that wants it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "linux/linux_bus.hpp"
#include "linux/linux_keepers.hpp"

struct _GDBusMethodInvocation;

namespace linux_desktop {

class InhibitService {
 public:
  InhibitService() = default;
  InhibitService(const InhibitService&) = delete;
  InhibitService& operator=(const InhibitService&) = delete;
  ~InhibitService();

  // Serves on `session` (from the first call on), and returns the programs that hold the screen
  // on through it now; `now_us` monotonic.
  const std::vector<Keeper>& keepers(::_GDBusConnection* session, std::int64_t now_us);

 private:
  struct Hold {
    std::string sender, application;
    std::optional<std::int32_t> pid;
  };
  void start(::_GDBusConnection* session);
  void stop();
  void own();
  void update();
  void inhibit(::_GDBusMethodInvocation* call, const std::string& sender,
               const std::string& application);
  void uninhibit(const std::string& sender, std::uint32_t cookie);
  void forget(const std::string& sender);
  static void on_method(::_GDBusConnection*, const char* sender, const char* path,
                        const char* interface, const char* method, ::_GVariant* parameters,
                        ::_GDBusMethodInvocation* call, void* self);
  static void on_acquired(::_GDBusConnection*, const char*, void* self);
  static void on_lost(::_GDBusConnection*, const char*, void* self);
  static void on_pid(::_GObject* source, ::_GAsyncResult* result, void* self);
  static void on_queue(::_GObject* source, ::_GAsyncResult* result, void* self);
  static void on_vanished(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                          ::_GVariant* parameters, void* self);

  ::_GDBusConnection* connection_ = nullptr;
  std::vector<unsigned> objects_;
  unsigned owner_ = 0, vanished_ = 0;
  bool owned_ = false;
  std::int64_t next_try_us_ = 0;  // when to look at the name's owners again
  ::_GCancellable* calls_ = nullptr;
  std::uint32_t next_cookie_ = 1;
  std::map<std::uint32_t, Hold> holds_;
  std::vector<Keeper> keepers_;
};

}  // namespace linux_desktop
