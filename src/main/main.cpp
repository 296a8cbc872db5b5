// The process entry: parse and check the command line, then run exactly one mode.

#include <cstdio>
#include <span>

#include "main/command_line.hpp"
#include "main/console.hpp"
#include "main/modes.hpp"
#include "shell/desktop.hpp"

int main(int argc, char** argv) {
  tools::hold_standard_descriptors();
  const auto parsed =
      tools::parse_command_line(std::span<const char* const>(argv, argc), shell::desktop_words());
  if (const auto* exit = std::get_if<tools::Exit>(&parsed)) {
    // Help or version that cannot be printed did not do what was asked; a usage error keeps its
    // status whether or not its message could be printed.
    const auto lost = tools::print_to(stdout, exit->out);
    tools::print_to(stderr, exit->err);
    if (lost && exit->status == 0) {
      tools::complain("couldn't write to standard output: " + *lost);
      return 1;
    }
    return exit->status;
  }
  const tools::Options& options = std::get<tools::Options>(parsed);
  if (const auto message = tools::check(options)) {
    tools::complain(*message);
    return 2;
  }
  return tools::run_mode(options, argc > 0 ? argv[0] : "borv-awake");
}
