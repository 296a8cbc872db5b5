#pragma once
// Core Animation for the type check: our declarations, over Foundation and Core Graphics.
#include <CoreGraphics/CoreGraphics.h>
#include <Foundation/Foundation.h>
#define MAC_DECLS_WANT_QUARTZ_CORE
#include "mac_decls.h"
