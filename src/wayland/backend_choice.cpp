/*
 * Picks the desktop backend from what a session offers, and words the reason when none fits.
 */
#include "wayland/backend_choice.hpp"

namespace wayland_desktop {

Backend choose_backend(const Session& session) {
  if (session.wayland_display && session.layer_shell) return Backend::Wayland;
  if (session.x_display) return Backend::X11;
  return Backend::None;
}

// Meant for a session that got None: the texts take DISPLAY as unset without looking at x_display.
std::string no_backend_reason(const Session& session) {
  // Tested first, or an unreached compositor would be reported as lacking a layer shell.
  if (session.wayland_display && !session.reached) {
    return "couldn't connect to the Wayland display named by WAYLAND_DISPLAY, and there is no X "
           "display to use instead (DISPLAY is not set)";
  }
  if (session.wayland_display) {
    return "this Wayland compositor offers no layer shell for the bears, and there is no X "
           "display to use instead (DISPLAY is not set)";
  }
  return "no desktop to open: neither WAYLAND_DISPLAY nor DISPLAY is set";
}

}  // namespace wayland_desktop
