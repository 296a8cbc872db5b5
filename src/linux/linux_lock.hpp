#pragma once
// Whether the session is locked, as the session's services say over D-Bus: logind's hint for
// this session, and the desktops' screen savers. Every answer is asked for in the background and
// then kept up to date by its service's signals, so asking often costs nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "linux/linux_bus.hpp"

namespace linux_desktop {

// The screen savers a desktop may run on the session bus, each with the same two members
// (GetActive and ActiveChanged) under its own name.
struct SaverService {
  const char* name;
  const char* path;
};
inline constexpr std::array<SaverService, 6> kSaverServices{{
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.freedesktop.ScreenSaver", "/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
}};

// The LockedHint a PropertiesChanged signal of a logind session carries, when it carries one;
// `ask` when the signal says the hint changed without giving it. Nothing for a signal of another
// type.
std::optional<bool> hint_from_signal(::_GVariant* parameters, bool& ask);

// The answer an ActiveChanged signal carries; nothing for a signal of another type.
std::optional<bool> active_from_signal(::_GVariant* parameters, bool& ask);

class LockWatch {
 public:
  LockWatch();
  LockWatch(const LockWatch&) = delete;
  LockWatch& operator=(const LockWatch&) = delete;
  ~LockWatch();

  // Whether some service says the session is locked (or its screen saver is on); `now_us` is
  // monotonic.
  bool locked(Buses& buses, std::int64_t now_us);
  // Whether an answer is still awaited.
  bool asking() const;

 private:
  void find_session(::_GDBusConnection* system);
  static void on_session(::_GObject* source, ::_GAsyncResult* result, void* self);

  std::unique_ptr<BusFlag> hint_;
  std::array<std::unique_ptr<BusFlag>, kSaverServices.size()> savers_;
  // Finding this process's session when XDG_SESSION_ID does not name it: by this process first,
  // then logind's own choice for the user ("auto"), which a program outside any session (a
  // systemd user service) gets.
  enum class Finding : std::uint8_t { ByPid, Auto, Done } finding_ = Finding::Done;
  ::_GCancellable* pending_ = nullptr;
  BackOff back_off_;
};

}  // namespace linux_desktop
