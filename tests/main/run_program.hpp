#pragma once
// Runs the real borv-awake executable with a list of arguments and captures what it printed.

#include <string>
#include <vector>

namespace tools::testing {

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in `dir` (the current folder when empty) and waits for it.
Ran run_program(const std::vector<std::string>& args, const std::string& dir = "");

}  // namespace tools::testing
