#pragma once
// Which desktop backend a Linux session gets, from what its environment offers.

#include <cstdint>
#include <string>

namespace wayland_desktop {

enum class Backend : std::uint8_t { Wayland, X11, None };

struct Session {
  bool wayland_display = false;  // WAYLAND_DISPLAY is set
  bool reached = false;          // the compositor it names answered
  bool layer_shell = false;      // and offers a layer shell
  bool x_display = false;        // DISPLAY is set
};

// A compositor with a layer shell gets the native backend, as it sees every input and window;
// any other session with an X display (GNOME's XWayland among them) the X11 one.
Backend choose_backend(const Session& session);

// Why no backend fits, as one line for the user.
std::string no_backend_reason(const Session& session);

}  // namespace wayland_desktop
