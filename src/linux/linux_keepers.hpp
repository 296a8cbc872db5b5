#pragma once
// Who keeps the display on, from every source a Linux desktop offers, as the power assertions
// the shell judges full-screen video by. A source that names the process (logind) or its window
// (the GNOME, MATE and Cinnamon session managers) is matched to that process's windows; one that
// only says someone does (the PowerManagement service, a player that only speaks X11 and resets
// the server's idle clock) is taken to mean the program whose window fills the display.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "linux/linux_bus.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

// The assertion type a display-idle inhibitor stands for.
inline constexpr const char* kKeepsDisplayOn = "PreventUserIdleDisplaySleep";

// logind's inhibitors as power assertions: one that blocks "idle" keeps the display on and is
// named by who holds it; any other keeps its own "what" as its type.
std::vector<shell::AssertionEntry> assertions_from(const std::vector<Inhibitor>& inhibitors);

// One holder of the display: who, and as much of where as its source tells.
struct Keeper {
  std::string name;                     // a program's name or id, for the report
  std::optional<std::int32_t> pid{};    // the process, when the source tells
  std::optional<std::uint32_t> window{};  // its top-level window (an XID), when the source tells
  friend bool operator==(const Keeper&, const Keeper&) = default;
};

// The keepers as display assertions. One with a pid stands for that process; one with a window
// for the process that owns that window in `windows`; one with neither for the process whose
// window is in front on a screen and covers it. `windows` are front to back in window-server
// points, `screens` in the shell's points, the first one's height being the main height.
std::vector<shell::AssertionEntry> assertions_for(std::span<const Keeper> keepers,
                                                  std::span<const shell::WindowEntry> windows,
                                                  std::span<const shell::ScreenInfo> screens,
                                                  std::int32_t own_pid);

// The flag of a GNOME-style session manager's inhibitor that blocks idling.
inline constexpr std::uint32_t kInhibitIdle = 8;

// A session manager of the GNOME kind (GNOME's, MATE's, Cinnamon's): the list of its inhibitors,
// each with its application id, flags and top-level window, read in the background when the
// manager appears or announces one added or removed.
class SessionManagerWatch {
 public:
  // `service` is the manager's name, "org.gnome.SessionManager" or alike; its object path and
  // interfaces follow from it.
  explicit SessionManagerWatch(std::string service);
  SessionManagerWatch(const SessionManagerWatch&) = delete;
  SessionManagerWatch& operator=(const SessionManagerWatch&) = delete;
  ~SessionManagerWatch();

  // The inhibitors that block idling, as last read; `now_us` monotonic.
  const std::vector<Keeper>& keepers(::_GDBusConnection* session, std::int64_t now_us);
  bool asking() const { return reading_ != nullptr; }

 private:
  struct Details {
    std::string app_id;
    std::optional<std::uint32_t> flags, xid;
    int unanswered = 3;
  };
  struct Call;
  void subscribe(::_GDBusConnection* connection);
  void unsubscribe();
  void cancel();
  void ask_list();
  void take_list(::_GVariant* reply);
  void take_detail(const std::string& path, int which, ::_GVariant* reply);
  void publish();
  static void on_reply(::_GObject* source, ::_GAsyncResult* result, void* call);
  static void on_signal(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                        ::_GVariant*, void* self);

  std::string service_, path_, inhibitor_interface_;
  ::_GDBusConnection* connection_ = nullptr;
  unsigned added_ = 0, removed_ = 0, owner_ = 0;
  bool stale_ = true;
  BackOff back_off_;
  ::_GCancellable* reading_ = nullptr;  // the reading under way
  std::map<std::string, Details> details_;
  std::vector<Keeper> keepers_;
};

// Whether a program has reset the X server's idle clock lately, as players that only speak X11
// do every few seconds while they play: the server saw input that the user's own (keys,
// buttons, the wheel, the pointer moving) does not account for.
class IdleResets {
 public:
  // One reading: the server's idle time and when the user last gave input (monotonic µs; the
  // program's start when it has seen none). Returns whether a program has reset the clock within
  // the last minute.
  bool note(std::int64_t now_us, std::uint64_t server_idle_ms, std::int64_t user_input_us);

  // How far the server's last input may run ahead of the user's before it is a program's reset:
  // the pointer is read only a few times a second.
  static constexpr std::int64_t kSlackUs = 1'500'000;
  // How long a reset counts: players reset every ten to thirty seconds.
  static constexpr std::int64_t kHoldUs = 60'000'000;
  // A player resets at least this often (mpv every ten seconds), give or take the slack.
  static constexpr std::int64_t kEveryUs = 12'000'000;

 private:
  std::optional<std::int64_t> reset_us_;
};

}  // namespace linux_desktop
