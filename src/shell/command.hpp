#pragma once
// Menu actions never change the application directly: each queues a `Command`, and the next tick
// takes the whole queue and applies it in order.

#include <cstdint>
#include <variant>
#include <vector>

#include "stage/show.hpp"

namespace shell {

struct Summon {
  friend bool operator==(Summon, Summon) = default;
};
struct Play {
  stage::Show show;
  friend bool operator==(Play, Play) = default;
};
struct Pause {
  bool on;
  friend bool operator==(Pause, Pause) = default;
};
struct NightAfter {
  std::uint32_t minutes;  // 0: never
  friend bool operator==(NightAfter, NightAfter) = default;
};
struct ToggleIdle {
  friend bool operator==(ToggleIdle, ToggleIdle) = default;
};
struct ToggleDisplay {
  std::uint32_t number;
  friend bool operator==(ToggleDisplay, ToggleDisplay) = default;
};

using Command = std::variant<Summon, Play, Pause, NightAfter, ToggleIdle, ToggleDisplay>;

// The queue the menu appends to and the tick empties; it belongs to the application.
using CommandQueue = std::vector<Command>;

}  // namespace shell
