#pragma once
// IOKit's power management for the type check: our declarations, over Core Foundation.
#define MAC_DECLS_WANT_CORE_FOUNDATION
#define MAC_DECLS_WANT_IOKIT
#include "mac_decls.h"
