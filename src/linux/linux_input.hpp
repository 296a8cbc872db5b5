#pragma once
// When the user last pressed a key, a button or scrolled, read from the X server's raw input
// events on a connection of its own, and how long the whole desktop has gone without input.

#include <glib.h>

#include <cstdint>
#include <optional>

#include "linux/linux_xtypes.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

// Which kind of input an X button number is: 1 left, 2 middle, 3 right, 4 to 7 the wheel, more:
// other buttons.
shell::EventType button_kind(int button);

// The pointer moved by this program: when, how long the user had been idle then, and where the
// server put it (root pixels).
struct Warp {
  std::int64_t at_us = 0;  // monotonic
  std::uint64_t idle_before_ms = 0;
  int rest_x = 0, rest_y = 0;
};

// Whether the user has done something since the warp: the pointer has left the spot where the
// warp put it, or a key, button or wheel was pressed after it.
bool acted_since(const Warp& warp, int pointer_x, int pointer_y, std::int64_t last_press_us);

// The user's idle time given the server's: the server counts a pointer warp as input, but the
// program's own warp is not the user's doing, so until the user acts the idle time runs on from
// before the warp. Input the server saw after the warp whose reading is older than a tenth of a
// second also counts as the user's.
std::uint64_t user_idle_ms(std::uint64_t server_idle_ms, const std::optional<Warp>& warp,
                           std::int64_t now_us);

class InputWatch {
 public:
  // Watches the display named `name`; `start` is the monotonic time (µs) that counts as the last
  // input of each kind before any arrives.
  InputWatch(const char* name, std::int64_t start);
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;
  ~InputWatch();

  // Whether raw input events arrive (the server has XInput 2).
  bool watching() const { return display_ != nullptr; }
  // The monotonic time (µs) of the last event of `kind` (never `AnyInput`).
  std::int64_t last(shell::EventType kind) const;
  // Milliseconds since any input on the desktop, when the server can tell.
  std::optional<std::uint64_t> idle_ms(XDisplay* display) const;

 private:
  static gboolean on_events(gint fd, GIOCondition condition, gpointer self);
  void take_events();

  XDisplay* display_ = nullptr;
  guint source_ = 0;
  int xi_opcode_ = 0;
  std::int64_t key_, left_, right_, other_, scroll_;
};

}  // namespace linux_desktop
