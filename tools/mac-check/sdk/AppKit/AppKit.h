#pragma once
// AppKit for the type check: GNUstep's, with the Core Graphics that AppKit brings on a Mac and
// the few methods GNUstep lacks.
#include_next <AppKit/AppKit.h>
#include <Foundation/Foundation.h>
#define MAC_DECLS_WANT_CORE_GRAPHICS
#define MAC_DECLS_WANT_APPKIT
#include "mac_decls.h"
