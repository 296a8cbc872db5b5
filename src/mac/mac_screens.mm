// The screens as AppKit lists them, the pointer, the lock and sleeping displays. AppKit's global
// coordinates and the window server's are already the shell's two conventions, so nothing is
// converted here.

#include "mac/mac_platform.h"

namespace mac {

namespace {

std::uint32_t screen_number(NSScreen* screen) {
  id number = [screen deviceDescription][@"NSScreenNumber"];
  return [number isKindOfClass:[NSNumber class]] ? [(NSNumber*)number unsignedIntValue] : 0;
}

}  // namespace

std::vector<shell::ScreenInfo> MacPlatform::screens() {
  std::vector<shell::ScreenInfo> list;
  for (NSScreen* screen in [NSScreen screens]) {
    list.push_back({.name = utf8([screen localizedName]),
                    .frame = shell_rect([screen frame]),
                    .visible = shell_rect([screen visibleFrame]),
                    .scale = [screen backingScaleFactor],
                    .number = screen_number(screen)});
  }
  return list;
}

shell::Point MacPlatform::pointer() {
  const NSPoint p = [NSEvent mouseLocation];
  return {p.x, p.y};
}

std::optional<shell::Rect> MacPlatform::main_screen_frame() {
  NSScreen* screen = [NSScreen mainScreen];
  if (screen == nil) return std::nullopt;
  return shell_rect([screen frame]);
}

bool MacPlatform::display_asleep(std::uint32_t number) { return CGDisplayIsAsleep(number) != 0; }

bool MacPlatform::screen_locked() {
  NSDictionary* session = CFBridgingRelease(CGSessionCopyCurrentDictionary());
  id locked = session[@"CGSSessionScreenIsLocked"];
  return [locked isKindOfClass:[NSNumber class]] && [(NSNumber*)locked boolValue];
}

void MacPlatform::warp_pointer(shell::Point window_server) {
  CGWarpMouseCursorPosition(CGPointMake(window_server.x, window_server.y));
  // A warp holds back the mouse's own movements for a moment; joining them up again at once
  // lets the first touch of the mouse move the pointer (and end Night Time) without a lag.
  CGAssociateMouseAndMouseCursorPosition(true);
}

}  // namespace mac
