/*
 * Flushes the message before aborting, since abort need not flush open streams.
 */
#include "pen/stop.hpp"

#include <cstdio>
#include <cstdlib>

namespace pen {

void stop(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace pen
