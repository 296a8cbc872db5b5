#pragma once
// The managed windows of the X desktop, as the window manager lists them (EWMH), read raw.

#include <cstdint>
#include <optional>
#include <vector>

#include "linux/linux_geometry.hpp"
#include "linux/linux_xtypes.hpp"
#include "shell/platform.hpp"

namespace linux_desktop {

// The windows shown on the current desktop, front to back, desktop backgrounds left out, with
// bounds (frame included) in window-server points; this process's own windows are left out.
std::vector<shell::WindowEntry> read_window_list(XDisplay* display, XWindow root,
                                                 const Origin& origin, std::int32_t own_pid);

// The process that owns the active window, when there is one and it can be told.
std::optional<std::int32_t> read_active_pid(XDisplay* display, XWindow root);

// The active window's frame in root pixels, when there is an active window.
std::optional<PixelRect> read_active_frame(XDisplay* display, XWindow root);

// The name of process `pid` (its command name), when it can be read.
std::optional<std::string> process_name(std::int32_t pid);

}  // namespace linux_desktop
