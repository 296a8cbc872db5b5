#pragma once
// ServiceManagement for the type check: the login-item service, declared by us.
#include <Foundation/Foundation.h>
#define MAC_DECLS_WANT_SERVICE_MANAGEMENT
#include "mac_decls.h"
