// "Start at Login" through the system's login items: from macOS 13 the app registers itself as
// its own login item. Older systems, and a bare executable outside an app bundle, have no item.

#import <AppKit/AppKit.h>
#import <ServiceManagement/ServiceManagement.h>

#include "mac/mac_platform.h"

namespace mac {

bool MacPlatform::login_start_available() {
  if (@available(macOS 13.0, *)) return [[NSBundle mainBundle] bundleIdentifier] != nil;
  return false;
}

bool MacPlatform::login_start() {
  if (@available(macOS 13.0, *)) {
    return [[SMAppService mainAppService] status] == SMAppServiceStatusEnabled;
  }
  return false;
}

void MacPlatform::set_login_start(bool on) {
  if (@available(macOS 13.0, *)) {
    SMAppService* service = [SMAppService mainAppService];
    NSError* error = nil;
    const BOOL done =
        on ? [service registerAndReturnError:&error] : [service unregisterAndReturnError:&error];
    if (!done) {
      log("borv-awake: couldn't change the login item: " + utf8([error localizedDescription]));
    }
    // The user may have to allow it first: take them to the place where they can.
    if (on && [service status] == SMAppServiceStatusRequiresApproval) {
      log("borv-awake: the login item waits for your approval in System Settings");
      [SMAppService openSystemSettingsLoginItems];
    }
  }
}

}  // namespace mac
