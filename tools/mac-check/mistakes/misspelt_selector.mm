// Must be rejected: AppKit's setter is setIgnoresMouseEvents:, with an s.

#import <AppKit/AppKit.h>

void make_click_through(NSWindow* window) { [window setIgnoresMouseEvent:YES]; }
