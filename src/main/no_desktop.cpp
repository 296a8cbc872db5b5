// The stand-in for a build without a desktop backend: the offline tools work, and the
// application and the status report say they are not built for this machine.

#include "shell/desktop.hpp"

namespace shell {

OpenedDesktop open_desktop(const char*, DesktopUse) { return {}; }

DesktopWords desktop_words() { return kPlainWords; }

}  // namespace shell
