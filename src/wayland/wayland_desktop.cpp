// The entry into a Linux desktop when the Wayland backend is built: the native backend on a
// compositor with a layer shell, else the X11 backend (through XWayland in a Wayland session).

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include "linux/linux_desktop.hpp"
#include "shell/desktop.hpp"
#include "wayland/backend_choice.hpp"
#include "wayland/wayland_platform.hpp"

namespace wayland_desktop {

namespace {

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// Whether the compositor named by WAYLAND_DISPLAY answers and offers a layer shell, asked on a
// connection of its own before GTK opens one.
void ask_compositor(Session& session) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return;
  session.reached = true;
  bool found = false;
  static constexpr wl_registry_listener kListener{on_global, on_global_remove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &found);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  session.layer_shell = found;
}

shell::OpenedDesktop open_wayland(const char* program) {
  gdk_set_allowed_backends("wayland");
  // Everything is painted with Cairo into shared memory; GL would only cost memory.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr) || !gdk_display_get_default() ||
      !GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()) || !gtk_layer_is_supported()) {
    return {nullptr, std::string("couldn't open the Wayland display \"") +
                         std::getenv("WAYLAND_DISPLAY") + "\""};
  }
  auto platform = std::make_unique<WaylandPlatform>(gdk_display_get_default(),
                                                    linux_desktop::edition_of(program),
                                                    linux_desktop::started_as(program));
  platform->await_answers(1.0);
  return {std::move(platform), {}};
}

}  // namespace

}  // namespace wayland_desktop

namespace shell {

OpenedDesktop open_desktop(const char* program, DesktopUse use) {
  using namespace wayland_desktop;
  linux_desktop::check_main_thread();
  Session session{.wayland_display = set("WAYLAND_DISPLAY"), .x_display = set("DISPLAY")};
  if (session.wayland_display) ask_compositor(session);
  switch (choose_backend(session)) {
    case Backend::Wayland:
      return open_wayland(program);
    case Backend::X11:
      return linux_desktop::open_x11(program, use);
    case Backend::None:
      break;
  }
  return {nullptr, no_backend_reason(session)};
}

}  // namespace shell
