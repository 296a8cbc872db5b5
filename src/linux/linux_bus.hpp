#pragma once
// What the session's services say over D-Bus: which programs keep the screen from idling
// (logind's inhibitors) and whether the session is locked. Either bus may be missing; then
// nothing is seen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform.hpp"

struct _GAsyncResult;
struct _GCancellable;
struct _GDBusConnection;
struct _GObject;

namespace linux_desktop {

// The system and session buses, connected on first use and kept: each new connection costs a
// handshake. A bus that cannot be reached is tried again only after a few seconds.
class Buses {
 public:
  Buses() = default;
  Buses(const Buses&) = delete;
  Buses& operator=(const Buses&) = delete;
  ~Buses();

  // The connection, or null when there is no such bus (for now).
  ::_GDBusConnection* system();
  ::_GDBusConnection* session();

 private:
  struct Held {
    ::_GDBusConnection* connection = nullptr;
    std::int64_t retry_at_us = 0;  // monotonic
  };
  ::_GDBusConnection* get(int type, Held& held);
  Held system_, session_;
};

// One logind inhibitor: what it blocks (colon-separated), who holds it, why, its mode, user and
// process.
struct Inhibitor {
  std::string what, who, why, mode;
  std::uint32_t uid = 0, pid = 0;
};

// The assertion type a display-idle inhibitor stands for.
inline constexpr const char* kKeepsDisplayOn = "PreventUserIdleDisplaySleep";

// The inhibitors as power assertions: one that blocks "idle" keeps the display on and is named
// by who holds it; any other keeps its own "what" as its type.
std::vector<shell::AssertionEntry> assertions_from(const std::vector<Inhibitor>& inhibitors);

// logind's object path of the session `id` (its characters escaped as logind escapes them).
std::string session_path(const std::string& id);

// logind's inhibitors on the system bus; none without a bus or a logind.
std::vector<Inhibitor> read_inhibitors(Buses& buses);

// logind's inhibitors, read with a call the first time and from then on asked for in the
// background at most once a second, the last answer standing meanwhile. Each call costs about a
// millisecond of this process's time, and a slow logind would hold the animation up.
class InhibitorWatch {
 public:
  InhibitorWatch() = default;
  InhibitorWatch(const InhibitorWatch&) = delete;
  InhibitorWatch& operator=(const InhibitorWatch&) = delete;
  ~InhibitorWatch();

  // `now_us` on the monotonic clock.
  const std::vector<Inhibitor>& inhibitors(Buses& buses, std::int64_t now_us);

 private:
  static void on_reply(::_GObject* source, ::_GAsyncResult* result, void* self);

  std::vector<Inhibitor> last_;
  bool read_ = false;
  std::int64_t asked_us_ = 0;
  ::_GCancellable* pending_ = nullptr;  // the call in flight
};

// Whether the session is locked: logind's hint for this session (`XDG_SESSION_ID`, else the
// caller's), or an active screen saver on the session bus. Each answer is asked for once and
// then kept up to date by the signals its service sends, so asking often costs nothing.
class LockWatch {
 public:
  LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;
  ~LockWatch();

  bool locked(Buses& buses);

  class Flag;  // one followed answer

 private:
  std::unique_ptr<Flag> hint_, saver_;
};

}  // namespace linux_desktop
