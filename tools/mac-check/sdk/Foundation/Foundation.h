#pragma once
// Foundation for the type check: GNUstep's, with Core Foundation and what GNUstep lacks.
#include_next <Foundation/Foundation.h>
#define MAC_DECLS_WANT_CORE_FOUNDATION
#define MAC_DECLS_WANT_FOUNDATION
#include "mac_decls.h"
