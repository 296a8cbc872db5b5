// Must be rejected: the window list, a Core Foundation value we own, cast to an object pointer
// without a bridge, so nothing says who releases it.

#import <AppKit/AppKit.h>

NSUInteger count_windows() {
  NSArray* windows = (NSArray*)CGWindowListCopyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, kCGNullWindowID);
  return [windows count];
}
