// "Check for Updates…" comes from an update framework the build may put in the bundle; without it
// (or without a feed address and the key that checks the updates) the program simply has no
// update item.

#include <objc/runtime.h>

#include "mac/mac_updater.h"

// The framework controller's initializer, declared here so the compiler checks the message we
// send; the class itself is found by name at run time.
@protocol BorvUpdateController
- (instancetype)initWithStartingUpdater:(BOOL)startUpdater
                        updaterDelegate:(id)updaterDelegate
                     userDriverDelegate:(id)userDriverDelegate;
@end

namespace mac {

id find_updater() {
  NSBundle* bundle = [NSBundle mainBundle];
  if ([bundle objectForInfoDictionaryKey:@"SUFeedURL"] == nil) return nil;
  // Without the key the framework would refuse every update, with an alert at each start.
  if ([bundle objectForInfoDictionaryKey:@"SUPublicEDKey"] == nil) return nil;
  NSString* frameworks = [bundle privateFrameworksPath];
  if (frameworks == nil) return nil;
  NSBundle* framework =
      [NSBundle bundleWithPath:[frameworks stringByAppendingPathComponent:@"Sparkle.framework"]];
  if (framework == nil || ![framework load]) return nil;
  Class controller = objc_getClass("SPUStandardUpdaterController");
  if (controller == Nil) return nil;
  return [[controller alloc] initWithStartingUpdater:YES
                                     updaterDelegate:nil
                                  userDriverDelegate:nil];
}

}  // namespace mac
