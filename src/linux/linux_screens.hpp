#pragma once
// The X server's monitors, the panels' reserved edges and the display power state, read raw.

#include <optional>
#include <vector>

#include "linux/linux_geometry.hpp"
#include "linux/linux_xtypes.hpp"

namespace linux_desktop {

// Every active monitor (RandR), with its output's name, its EDID name and its output's id; none
// when the server has no RandR.
std::optional<std::vector<Monitor>> read_monitors(XDisplay* display, XWindow root);

// The struts of the managed windows that have one (`_NET_WM_STRUT_PARTIAL`, else `_NET_WM_STRUT`).
std::vector<Strut> read_struts(XDisplay* display, XWindow root);

// The window manager's work area for the current desktop (`_NET_WORKAREA`), when it has one.
std::optional<PixelRect> read_work_area(XDisplay* display, XWindow root);

// The root window's size in pixels.
PixelRect read_root(XDisplay* display, XWindow root);

// The display power state (DPMS), or an absent reading.
DpmsReading read_dpms(XDisplay* display);

}  // namespace linux_desktop
