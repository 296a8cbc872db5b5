// The way in: the shared application as an accessory (no Dock icon, no main menu), the clock,
// the one-shot timers, the run loop and the edition.

#include <cstdio>
#include <memory>

#include "mac/mac_menu_target.h"
#include "mac/mac_platform.h"
#include "mac/mac_updater.h"
#include "shell/desktop.hpp"

#ifndef BORV_SAVER_BUNDLE_ID
#error "BORV_SAVER_BUNDLE_ID (the Saver edition's bundle identifier) must be defined"
#endif

namespace mac {

namespace {

// Started outside a graphical login (over ssh, say), the process has no window server to talk
// to and AppKit would abort on its first window; the session dictionary is missing exactly then.
bool in_graphical_session() {
  NSDictionary* session = CFBridgingRelease(CGSessionCopyCurrentDictionary());
  return session != nil;
}

}  // namespace

MacPlatform::MacPlatform() = default;

MacPlatform::~MacPlatform() {
  // The shell's receiver of menu actions may be gone before the menu is.
  if (menu_target_ != nil) route_menu_actions(menu_target_, nullptr);
  for (auto& entry : overlays_) {
    [entry.second.window orderOut:nil];
    [entry.second.window close];
  }
  if (status_item_ != nil) [[NSStatusBar systemStatusBar] removeStatusItem:status_item_];
}

shell::Edition MacPlatform::edition() {
  NSString* saver = [NSString stringWithUTF8String:BORV_SAVER_BUNDLE_ID];
  NSString* mine = [[NSBundle mainBundle] bundleIdentifier];
  return mine != nil && [mine isEqualToString:saver] ? shell::Edition::Saver
                                                     : shell::Edition::Awake;
}

bool MacPlatform::has_updater() {
  if (!updater_looked_for_) {
    updater_looked_for_ = true;
    updater_ = find_updater();
  }
  return updater_ != nil;
}

void MacPlatform::start_timer(double delay, std::function<void(double now)> fire) {
  const auto started = started_;
  NSTimer* timer = [NSTimer timerWithTimeInterval:delay
                                          repeats:NO
                                            block:^(NSTimer*) {
                                              @autoreleasepool {
                                                const std::chrono::duration<double> now =
                                                    std::chrono::steady_clock::now() - started;
                                                fire(now.count());
                                              }
                                            }];
  // A little slack lets the system batch our wake-ups with others'.
  timer.tolerance = delay * 0.1;
  // The common modes keep the bears moving while the status menu is open.
  [[NSRunLoop mainRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
}

void MacPlatform::run_loop() { [[NSApplication sharedApplication] run]; }

void MacPlatform::log(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace mac

namespace shell {

OpenedDesktop open_desktop(const char* /*program*/) {
  // AppKit may only be used from the main thread; anything else is a programming error.
  if (![NSThread isMainThread]) mac::stop("runs on the main thread");
  if (!mac::in_graphical_session()) {
    return {nullptr, "can't reach the window server: there is no graphical login session"};
  }
  [[NSApplication sharedApplication] setActivationPolicy:NSApplicationActivationPolicyAccessory];
  return {std::make_unique<mac::MacPlatform>(), {}};
}

DesktopWords desktop_words() { return kMacWords; }

}  // namespace shell
