// The overlay windows: borderless, transparent and click-through, on every Space, never in the
// window cycle, and never ordered in until the shell asks.

#include "mac/mac_platform.h"

namespace mac {

namespace {

NSWindow* overlay_window(const shell::Rect& frame) {
  NSWindow* window = [[NSWindow alloc] initWithContentRect:ns_rect(frame)
                                                 styleMask:NSWindowStyleMaskBorderless
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  // The shell owns the window; closing must not free it behind our back.
  [window setReleasedWhenClosed:NO];
  [window setOpaque:NO];
  [window setBackgroundColor:[NSColor clearColor]];
  [window setHasShadow:NO];
  [window setIgnoresMouseEvents:YES];
  [window setExcludedFromWindowsMenu:YES];
  [window setLevel:NSFloatingWindowLevel];
  [window setCollectionBehavior:NSWindowCollectionBehaviorCanJoinAllSpaces |
                                NSWindowCollectionBehaviorStationary |
                                NSWindowCollectionBehaviorIgnoresCycle |
                                NSWindowCollectionBehaviorFullScreenAuxiliary];
  return window;
}

NSWindowLevel window_level(shell::WindowLevel level) {
  switch (level) {
    case shell::WindowLevel::Floating:
      return NSFloatingWindowLevel;
    case shell::WindowLevel::ScreenSaver:
      return NSScreenSaverWindowLevel;
  }
  return NSFloatingWindowLevel;
}

}  // namespace

MacPlatform::Overlay& MacPlatform::overlay(shell::WindowId window) {
  const auto found = overlays_.find(window);
  if (found == overlays_.end()) stop("window handle");
  return found->second;
}

shell::WindowId MacPlatform::create_overlay(const shell::Rect& frame) {
  const shell::WindowId id = next_window_++;
  overlays_[id].window = overlay_window(frame);
  return id;
}

void MacPlatform::destroy_window(shell::WindowId window) {
  NSWindow* ns_window = overlay(window).window;
  [ns_window orderOut:nil];
  std::erase_if(layers_, [&](const auto& entry) { return entry.second.window == window; });
  [ns_window close];
  overlays_.erase(window);
}

void MacPlatform::set_window_frame(shell::WindowId window, const shell::Rect& frame) {
  [overlay(window).window setFrame:ns_rect(frame) display:NO];
}

shell::Rect MacPlatform::window_frame(shell::WindowId window) {
  return shell_rect([overlay(window).window frame]);
}

void MacPlatform::order_front(shell::WindowId window) {
  [overlay(window).window orderFrontRegardless];
}

void MacPlatform::order_out(shell::WindowId window) { [overlay(window).window orderOut:nil]; }

void MacPlatform::set_window_level(shell::WindowId window, shell::WindowLevel level) {
  NSWindow* ns_window = overlay(window).window;
  const NSWindowLevel wanted = window_level(level);
  if ([ns_window level] != wanted) [ns_window setLevel:wanted];
}

void MacPlatform::set_window_alpha(shell::WindowId window, double alpha) {
  [overlay(window).window setAlphaValue:alpha];
}

void MacPlatform::set_window_fill(shell::WindowId window, shell::WindowFill fill) {
  [overlay(window).window setBackgroundColor:fill == shell::WindowFill::Black
                                                 ? [NSColor blackColor]
                                                 : [NSColor clearColor]];
}

}  // namespace mac
