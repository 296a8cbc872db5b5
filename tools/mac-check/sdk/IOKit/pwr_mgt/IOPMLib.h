#pragma once
// IOKit's power management for the type check: its declarations are in mac_decls.h.
#include "mac_decls.h"
