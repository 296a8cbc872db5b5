#pragma once
// The X types the backend's headers name, declared without Xlib: its macros (None, Bool, Status)
// would clash with names in the shell's headers. Sources include Xlib after their own header.

struct _XDisplay;

namespace linux_desktop {

using XDisplay = ::_XDisplay;   // Xlib's Display
using XWindow = unsigned long;  // Xlib's Window, an XID
using XAtom = unsigned long;    // Xlib's Atom

}  // namespace linux_desktop
