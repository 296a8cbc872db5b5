#pragma once
// The update framework, looked for inside the application bundle at run time and never linked.

#import <Foundation/Foundation.h>

namespace mac {

// The framework's standard updater controller, started; nil when the bundle has no "SUFeedURL",
// no Frameworks folder, no framework, one that does not load, or no controller class.
id find_updater();

}  // namespace mac
