// A build with the X11 backend alone opens the X display whatever the session.

#include "linux/linux_desktop.hpp"

namespace shell {

OpenedDesktop open_desktop(const char* program, DesktopUse use) {
  return linux_desktop::open_x11(program, use);
}

}  // namespace shell
