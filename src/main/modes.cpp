#include "main/modes.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "main/command_line.hpp"

namespace tools {

namespace {

// A mode that a later part of the program brings; it says so rather than pretend to run.
int not_built(const char* what) {
  fmt::print(stderr, "{}: {} is not built yet\n", kName, what);
  return 1;
}

}  // namespace

int run_mode(const Options& options) {
  if (options.snapshot) return not_built("the snapshot");
  if (options.film) return not_built("the film");
  if (options.status) return not_built("the status report");
  return not_built("the menu-bar application");
}

}  // namespace tools
