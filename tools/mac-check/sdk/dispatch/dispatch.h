#pragma once
// libdispatch for the type check: serial queues and the main queue.
#include <Foundation/Foundation.h>
#define MAC_DECLS_WANT_DISPATCH
#include "mac_decls.h"
