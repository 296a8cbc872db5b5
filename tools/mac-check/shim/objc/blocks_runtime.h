#pragma once
// GNUstep asks for the blocks runtime under libobjc2's name, which Debian does not ship; the
// same functions come with libblocksruntime-dev.
#include <Block.h>
