#pragma once
// Core Animation for the type check: its declarations are in mac_decls.h.
#include "mac_decls.h"
