#pragma once
// Core Graphics for the type check: our declarations over GNUstep's geometry, which stands in for
// the geometry Core Graphics and Foundation share on a Mac.
#include <Foundation/NSGeometry.h>
#define MAC_DECLS_WANT_CORE_FOUNDATION
#define MAC_DECLS_WANT_CORE_GRAPHICS
#include "mac_decls.h"
