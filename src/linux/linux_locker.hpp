#pragma once
// A screen locker or screen saver as the X server shows it: another program's window laid over
// a whole monitor without the window manager (i3lock's, slock's, xscreensaver's), xscreensaver's
// own word on the root window, or the server's screen saver itself. None of the overlays may
// stand above such a window, and while one is up the session counts as locked.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "linux/linux_geometry.hpp"
#include "linux/linux_xtypes.hpp"

namespace linux_desktop {

// One child of the root window as the stacking order has it.
struct StackedWindow {
  XWindow id = 0;
  PixelRect rect;
  bool override_redirect = false;  // placed by its program, not by the window manager
  bool viewable = false;
  bool input_only = false;  // draws nothing (a compositor's guard window over the screen)
};

// The lowest of the viewable override-redirect windows that show something, not among `ours`,
// that cover a whole monitor; `windows` are bottom to top. None when there is no such window.
std::optional<XWindow> lowest_cover(std::span<const StackedWindow> windows,
                                    std::span<const Monitor> monitors,
                                    const std::set<XWindow>& ours);

// Whether xscreensaver's status (the items of the root's `_SCREENSAVER_STATUS`) says the screen
// is blanked or locked: its first item is the atom BLANK or LOCK, and 0 when neither.
bool saver_status_on(std::span<const long> status, XAtom blank, XAtom lock);

// The screen lockers and savers of the X desktop, read again only after the desktop announced a
// change of the root's children or of xscreensaver's status.
class LockerWatch {
 public:
  explicit LockerWatch(XDisplay* display);

  // The window under which the overlays stay, if a locker's covers a monitor.
  std::optional<XWindow> cover(XWindow root, std::span<const Monitor> monitors,
                               const std::set<XWindow>& ours);
  // Whether a locker or a screen saver is up: a covering window, xscreensaver's status, or the
  // server's own screen saver.
  bool locked(XWindow root, std::span<const Monitor> monitors, const std::set<XWindow>& ours);

  // The root's children changed (a window mapped, moved, restacked or gone).
  void children_changed() { children_fresh_ = false; }
  // Whether a change of the root's `property` is xscreensaver's status; then it is read again.
  bool status_changed(XAtom property);

 private:
  XDisplay* display_;
  XAtom status_atom_, blank_, lock_;
  bool children_fresh_ = false, status_fresh_ = false;
  std::optional<XWindow> cover_;
  bool status_on_ = false;
};

}  // namespace linux_desktop
