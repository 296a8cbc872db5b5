#pragma once
// What sway's IPC says, in the shell's terms: its messages' framing, and the windows of its
// layout tree (the answer to GET_TREE) with the idle inhibitors they hold.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform.hpp"

namespace wayland_desktop {

// The IPC's message types this program sends.
inline constexpr std::uint32_t kGetTree = 4;
inline constexpr std::uint32_t kSubscribe = 2;

// The bytes of one IPC message: the magic "i3-ipc", the payload's length and the type (both
// 32-bit, in this machine's byte order), then the payload.
std::string ipc_message(std::uint32_t type, std::string_view payload);

// The header's size in bytes, and the payload's length and the type a header gives; nothing when
// the bytes do not start with the magic or are too few.
inline constexpr std::size_t kIpcHeader = 14;
struct IpcHeader {
  std::uint32_t length = 0, type = 0;
};
std::optional<IpcHeader> ipc_header(std::string_view bytes);

struct SwayWindows {
  // The visible windows, front to back as far as the tree tells: full-screen ones, then the
  // floating ones (the later on top), then the tiled ones. Bounds in window-server points.
  std::vector<shell::WindowEntry> windows;
  // The processes whose windows hold an idle inhibitor now (the program's own or one the
  // user's configuration sets on them, such as `inhibit_idle fullscreen`).
  std::vector<std::int32_t> inhibiting;
};

// The windows of a GET_TREE answer, with sway's layout coordinates moved so that `origin` (the
// first screen's top-left corner in them) becomes (0, 0); nothing when the answer is not a tree.
std::optional<SwayWindows> sway_windows(std::string_view json, shell::Point origin);

}  // namespace wayland_desktop
