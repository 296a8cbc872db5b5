#pragma once
// Opening a Linux desktop: what every Linux backend's entry needs, and the X11 backend's own.

#include <string>

#include "shell/desktop.hpp"

namespace linux_desktop {

// Stops the program unless this is the process's main thread, where GTK answers.
void check_main_thread();

// The absolute path the program was started by, keeping the name it was started under (the
// Saver edition is a link to the same file): found on PATH when given as a bare name.
std::string started_as(const char* program);

// The edition the program's name (argv[0]) asks for: "borv-saver" is the Saver edition.
shell::Edition edition_of(const char* program);

// The X11 desktop named by DISPLAY, through GDK's X11 backend even in a Wayland session (where
// XWayland serves it).
shell::OpenedDesktop open_x11(const char* program, shell::DesktopUse use);

}  // namespace linux_desktop
