#pragma once
// The session's services over D-Bus, asked in the background: the main loop never waits for an
// answer, so a slow service costs the animation nothing. Either bus may be missing; then nothing
// is seen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.hpp"

struct _GAsyncResult;
struct _GCancellable;
struct _GDBusConnection;
struct _GError;
struct _GObject;
struct _GVariant;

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

// How a call that failed for a passing reason (a timeout, a busy service) is asked again: after
// a second, then twice as long each time, at most a minute; an answer starts it afresh.
class BackOff {
 public:
  // Whether a call may go out at `now_us`.
  bool due(std::int64_t now_us) const { return now_us >= retry_at_us_; }
  void failed(std::int64_t now_us);
  void answered() { retry_at_us_ = 0, wait_us_ = kFirstUs; }

  static constexpr std::int64_t kFirstUs = 1'000'000, kMostUs = 60'000'000;

 private:
  std::int64_t retry_at_us_ = 0, wait_us_ = kFirstUs;
};

// How a failed call is read: the service (or that method of it) is not there, so asking again is
// useless until the name changes hands; or it may answer later.
enum class Failure : std::uint8_t { Missing, Passing };

// The D-Bus name of a failed call's error (such as "org.freedesktop.DBus.Error.NoReply"); empty
// when the call got no answer at all (a timeout, a closed bus).
std::string error_name(::_GError* error);

// A call's error, by its D-Bus error name (such as
// "org.freedesktop.DBus.Error.ServiceUnknown"); an unknown method or object counts as missing.
Failure failure_of(const std::string& error_name);

// One yes-or-no answer of a service, followed: asked in the background when first wanted, kept
// up to date by the service's signal, and asked again when the service's name changes hands.
// Each source's reading and signal are checked for their types before use.
class BusFlag {
 public:
  struct Source {
    const char* service;
    std::string path;  // may be set later (see `set_path`); nothing is asked while it is empty
    const char* interface;
    const char* method;
    ::_GVariant* (*parameters)();  // a new floating value, or null for none
    const char* reply_type;        // "(b)", or "(v)" holding a Boolean
    const char* signal_interface;  // the signal that says the answer changed, or null
    const char* signal;
    const char* signal_arg0;  // or null
    // The answer a signal carries when it carries one; `ask` when it says to ask again.
    std::optional<bool> (*from_signal)(::_GVariant* parameters, bool& ask);
  };

  explicit BusFlag(Source source);
  BusFlag(const BusFlag&) = delete;
  BusFlag& operator=(const BusFlag&) = delete;
  ~BusFlag();

  // The answer so far: empty while none has come, when nobody is there to give one, or after an
  // answer of an unexpected type. Starts a call when one is due; `now_us` is monotonic.
  std::optional<bool> value(::_GDBusConnection* connection, std::int64_t now_us);
  // Whether a call is out.
  bool asking() const { return pending_ != nullptr; }
  // Follows the object at `path` from now on.
  void set_path(std::string path);

 private:
  void subscribe(::_GDBusConnection* connection);
  void unsubscribe();
  void forget();
  static void on_reply(::_GObject* source, ::_GAsyncResult* result, void* self);
  static void on_signal(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                        ::_GVariant* parameters, void* self);
  static void on_owner(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                       ::_GVariant* parameters, void* self);

  Source source_;
  ::_GDBusConnection* connection_ = nullptr;
  unsigned signal_ = 0, owner_ = 0;
  std::optional<bool> value_;
  bool ask_ = true;  // a call is wanted
  BackOff back_off_;
  ::_GCancellable* pending_ = nullptr;
};

// The Boolean in a reply of type "(b)" or "(v)"; empty for anything else.
std::optional<bool> boolean_in(::_GVariant* reply);

// One logind inhibitor: what it blocks (colon-separated), who holds it, why, its mode, user and
// process.
struct Inhibitor {
  std::string what, who, why, mode;
  std::uint32_t uid = 0, pid = 0;
};

// Whether an inhibitor's "what" (colon-separated) blocks idling.
bool blocks_idle(std::string_view what);

// logind's object path of the session `id` (its characters escaped as logind escapes them).
std::string session_path(const std::string& id);

// The inhibitors in a reply of logind's ListInhibitors; none when it is of another type.
std::vector<Inhibitor> inhibitors_in(::_GVariant* reply);

// logind's inhibitors, asked for in the background at most once a second, the last answer
// standing meanwhile: each call costs about a millisecond of this process's time, and
// inhibitors come and go with whole programs, so a second's delay is not noticed.
class InhibitorWatch {
 public:
  InhibitorWatch() = default;
  InhibitorWatch(const InhibitorWatch&) = delete;
  InhibitorWatch& operator=(const InhibitorWatch&) = delete;
  ~InhibitorWatch();

  // `now_us` on the monotonic clock.
  const std::vector<Inhibitor>& inhibitors(Buses& buses, std::int64_t now_us);
  // Whether a call is out.
  bool asking() const { return pending_ != nullptr; }

 private:
  static void on_reply(::_GObject* source, ::_GAsyncResult* result, void* self);

  std::vector<Inhibitor> last_;
  std::int64_t asked_us_ = 0;
  bool asked_ = false;
  BackOff back_off_;
  ::_GCancellable* pending_ = nullptr;  // the call in flight
};

}  // namespace linux_desktop
