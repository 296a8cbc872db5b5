#pragma once
// GNOME's idle clock for the X11 backend running through XWayland. There the X server hears only
// input aimed at X windows: a user typing into a native Wayland window looks idle to it. GNOME's
// compositor hears all of the seat's input and tells it on the session bus
// (org.gnome.Mutter.IdleMonitor): an idle time on request, a watch that fires once the seat has
// been idle for a while, and one that fires at the next input. The watches keep the clock
// current without asking over and over; a fresh reading is asked for only where a watch leaves a
// gap.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_bus.hpp"

namespace linux_desktop {

// Whether the X server is XWayland: the session says it is a Wayland one, or the server has
// XWayland's own extension.
bool through_xwayland(const char* wayland_display, const char* session_type,
                      bool xwayland_extension);

// Which idle clock the X11 backend reads.
enum class IdleClock : std::uint8_t {
  X,          // the X server's: it hears all input (a plain X11 session)
  Seat,       // GNOME's idle monitor, with the X server's: all input on the seat
  XOnlySeen,  // the X server's through XWayland: input to native Wayland windows is not heard
};

// On XWayland GNOME's monitor is used once it answers (`monitor`: empty while not yet known).
IdleClock choose_clock(bool xwayland, std::optional<bool> monitor);

// The status report's lines for the backend, its idle clock and what the desktop withholds.
std::vector<std::string> x11_desktop_lines(bool xwayland, IdleClock clock);

// The most recent of two readings of seconds since input, each not finite when unknown: X's
// clock also hears what the seat's does not (a player's reset, input sent to X alone), and the
// seat's what X's does not. Not finite when neither is known.
double most_recent(double seconds_a, double seconds_b);

// The idle time (ms) in a GetIdletime reply, of type "(t)"; empty for any other.
std::optional<std::uint64_t> idletime_in(::_GVariant* reply);

// The watch id in a reply of AddIdleWatch or AddUserActiveWatch, or in a WatchFired signal's
// parameters, all of type "(u)"; empty for any other.
std::optional<std::uint32_t> watch_id_in(::_GVariant* value);

// When the seat last had input, from what the monitor told and when (monotonic µs). Between an
// input watch firing and the idle watch firing the seat counts as in use right now: inputs come
// closer together than the idle watch's interval.
class SeatIdle {
 public:
  // A GetIdletime answer that came at `at_us`. One that shows the seat idle for longer than the
  // idle watch's interval ends a spell of use whose idle signal went astray.
  void reading(std::uint64_t idle_ms, std::int64_t at_us, std::uint64_t interval_ms);
  // The watch for the next input fired at `at_us`.
  void became_active(std::int64_t at_us);
  // The watch for `interval_ms` of idleness fired at `at_us`: the last input was that long ago.
  void became_idle(std::uint64_t interval_ms, std::int64_t at_us);
  // Whether the seat is in a spell of use (the input watch fired, the idle watch not yet).
  bool active() const { return active_; }
  // When the seat last had input: now during a spell of use; empty before anything was told.
  std::optional<std::int64_t> last_input_us(std::int64_t now_us) const;
  void forget() { *this = SeatIdle(); }

 private:
  void saw(std::int64_t input_us);
  std::optional<std::int64_t> last_us_;
  bool active_ = false;
};

// GNOME's idle monitor on the session bus, followed in the background: every call is
// asynchronous and cancelled with the watch, a failure for a passing reason is asked again after
// a back-off, and a monitor that is not there is asked again only when its name gets an owner.
class SeatIdleWatch {
 public:
  SeatIdleWatch() = default;
  SeatIdleWatch(const SeatIdleWatch&) = delete;
  SeatIdleWatch& operator=(const SeatIdleWatch&) = delete;
  ~SeatIdleWatch();

  // Follows the monitor on `session` (null: no bus for now) and starts the calls that are due;
  // `now_us` monotonic.
  void follow(::_GDBusConnection* session, std::int64_t now_us);
  // Whether the monitor answers: empty until it has answered or refused once.
  std::optional<bool> present() const { return present_; }
  // When the seat last had input, as the monitor told; empty while it has told nothing.
  std::optional<std::int64_t> last_input_us(std::int64_t now_us) const;
  // Whether a call is out.
  bool asking() const { return calls_ > 0; }

  // The idle watch's interval: the seat counts as in use until it has been idle this long.
  static constexpr std::uint64_t kIdleWatchMs = 1000;
  // How often a reading is asked for while the watches cannot be relied on: while one is
  // missing, or during a long spell of use (in case its idle signal is lost).
  static constexpr std::int64_t kReadEveryUs = 5'000'000;

 private:
  enum class Call : std::uint8_t { Reading, IdleWatch, ActiveWatch };
  void subscribe(::_GDBusConnection* connection);
  void unsubscribe();
  void forget();
  void send(Call call);
  void take(Call call, ::_GVariant* reply, ::_GError* error);
  // One callback for each kind of call, so that a call carries no data of its own to free.
  template <Call call>
  static void on_reply(::_GObject* source, ::_GAsyncResult* result, void* self);
  static void on_fired(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                       ::_GVariant* parameters, void* self);
  static void on_owner(::_GDBusConnection*, const char*, const char*, const char*, const char*,
                       ::_GVariant* parameters, void* self);

  ::_GDBusConnection* connection_ = nullptr;
  unsigned fired_ = 0, owner_ = 0;
  ::_GCancellable* cancel_ = nullptr;  // cancels every call of this owner of the name
  int calls_ = 0;
  bool reading_out_ = false, idle_out_ = false, active_out_ = false;
  std::optional<bool> present_;
  bool probe_ = true;           // the monitor is to be asked whether it is there
  bool read_ = false;           // a fresh reading is wanted
  std::int64_t read_us_ = 0;    // when the last reading was asked for
  std::int64_t active_us_ = 0;  // when the spell of use began
  std::optional<std::uint32_t> idle_id_, active_id_;
  SeatIdle seat_;
  BackOff back_off_;
};

}  // namespace linux_desktop
