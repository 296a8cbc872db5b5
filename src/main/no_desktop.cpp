// The desktop of a build made without any desktop backend: there is none to open.

#include "shell/desktop.hpp"

namespace shell {

OpenedDesktop open_desktop(const char*) {
  return {nullptr,
          "this build has no desktop to show the bears on (it was built without the "
          "X11 and GTK libraries)"};
}

}  // namespace shell
