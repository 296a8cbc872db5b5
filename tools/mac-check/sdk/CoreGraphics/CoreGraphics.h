#pragma once
// Core Graphics for the type check: its declarations are in mac_decls.h.
#include "mac_decls.h"
