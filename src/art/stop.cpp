/*
 * Prints the reason to standard error, flushes it and aborts the process.
 */
#include "art/stop.hpp"

#include <cstdio>
#include <cstdlib>

namespace art {

void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace art
