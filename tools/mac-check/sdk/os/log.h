#pragma once
// The unified log for the type check, declared by us.
#define MAC_DECLS_WANT_OS_LOG
#include "mac_decls.h"
