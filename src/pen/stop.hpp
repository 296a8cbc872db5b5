#pragma once
// The one way the drawing code gives up: a broken invariant ends the program at once.

namespace pen {

// Prints `what` (a short name of the failed invariant) to standard error and aborts.
[[noreturn]] void stop(const char* what);

}  // namespace pen
