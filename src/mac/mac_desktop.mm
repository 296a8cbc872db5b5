// The way in: the shared application as an accessory (no Dock icon, no main menu), the one copy
// per edition, the clock, the one-shot timers, the run loop, the log and the edition.

#include <fcntl.h>
#include <os/log.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "mac/mac_menu_target.h"
#include "mac/mac_platform.h"
#include "mac/mac_updater.h"
#include "shell/cadence.hpp"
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
  if (instance_lock_ >= 0) close(instance_lock_);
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

bool MacPlatform::claim_instance() {
  // A lock on a file named after the bundle, in the user's own temporary folder: the system lets
  // go of it when the process ends, however it ends, and two copies started at once cannot both
  // take it.
  NSString* identifier = [[NSBundle mainBundle] bundleIdentifier];
  NSString* name =
      [(identifier != nil ? identifier : @"borv-awake") stringByAppendingString:@".lock"];
  const std::string path = utf8([NSTemporaryDirectory() stringByAppendingPathComponent:name]);
  instance_lock_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (instance_lock_ < 0) return true;  // better two copies than none on a guess
  if (flock(instance_lock_, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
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
  const NSTimeInterval due = shell::due_time([NSDate timeIntervalSinceReferenceDate],
                                             static_cast<NSTimeInterval>(delay), firing_due_);
  NSTimer* timer =
      [[NSTimer alloc] initWithFireDate:[NSDate dateWithTimeIntervalSinceReferenceDate:due]
                               interval:0
                                repeats:NO
                                  block:^(NSTimer*) {
                                    @autoreleasepool {
                                      // A timer armed by `fire` counts from this one's due
                                      // time; a run loop spun inside may fire another first.
                                      const NSTimeInterval mine = due;
                                      const NSTimeInterval* outer = firing_due_;
                                      firing_due_ = &mine;
                                      const std::chrono::duration<double> now =
                                          std::chrono::steady_clock::now() - started;
                                      fire(now.count());
                                      firing_due_ = outer;
                                    }
                                  }];
  // A little slack lets the system batch our wake-ups with others'; the next timer counts from
  // this one's due time, so the slack does not add up.
  timer.tolerance = delay * 0.1;
  // The common modes keep the bears moving while the status menu is open.
  [[NSRunLoop mainRunLoop] addTimer:timer forMode:NSRunLoopCommonModes];
}

void MacPlatform::run_aside(std::function<void()> work, std::function<void()> done) {
  // One serial queue: jobs finish in the order given, and never crowd the cores.
  if (aside_ == nil) aside_ = dispatch_queue_create("borv-awake.aside", DISPATCH_QUEUE_SERIAL);
  auto job = std::make_shared<std::pair<std::function<void()>, std::function<void()>>>(
      std::move(work), std::move(done));
  dispatch_async(aside_, ^{
    job->first();
    dispatch_async(dispatch_get_main_queue(), ^{
      job->second();
    });
  });
}

void MacPlatform::run_loop() {
  // A windowless accessory is a prime candidate for App Nap, which would stretch the idle wait
  // and late bears and Night Time with it. One activity for the whole run keeps the timers on
  // time, while the system and the displays still sleep when idle.
  id<NSObject> activity = [[NSProcessInfo processInfo]
      beginActivityWithOptions:NSActivityUserInitiatedAllowingIdleSystemSleep
                        reason:@"Watching the screens for idle time"];
  [[NSApplication sharedApplication] run];
  [[NSProcessInfo processInfo] endActivity:activity];
}

void MacPlatform::log(std::string_view line) {
  // Started from Finder, standard error goes nowhere; the unified log keeps the lines (Console,
  // or `log stream --process borv-awake`). A terminal still sees them.
  const std::string text(line);
  os_log(OS_LOG_DEFAULT, "%{public}s", text.c_str());
  if (isatty(STDERR_FILENO)) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
}

}  // namespace mac

namespace shell {

OpenedDesktop open_desktop(const char* /*program*/, DesktopUse /*use*/) {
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
