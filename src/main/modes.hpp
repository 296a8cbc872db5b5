#pragma once
// The choice of mode for a checked command line.

#include "main/options.hpp"

namespace tools {

// Runs the one mode the options choose (snapshot, film, status report or the application, first
// match wins), prints its report or failure, and returns the process's exit status. `program` is
// the name the executable was started under.
int run_mode(const Options& options, const char* program);

}  // namespace tools
