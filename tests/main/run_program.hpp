#pragma once
// Runs the real borv-awake executable with a list of arguments and captures what it printed.

#include <string>
#include <vector>

namespace tools::testing {

struct Ran {
  int status = -1;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

// Runs the program and waits for it. `redirect` is shell redirections made after the captures,
// which they override: ">/dev/full" or "2>&-" leave that stream's capture empty.
Ran run_program(const std::vector<std::string>& args, const std::string& redirect = "");

// Whether this system can make `redirect`: macOS has no /dev/full, the device that is always
// full. When it cannot, says so on standard output as a skipped case.
bool can_redirect(const std::string& redirect);

}  // namespace tools::testing
