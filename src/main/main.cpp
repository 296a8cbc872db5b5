// The process entry: parse and check the command line, then run exactly one mode.

#include <fmt/format.h>

#include <cstdio>
#include <span>

#include "main/command_line.hpp"
#include "main/modes.hpp"

int main(int argc, char** argv) {
  const auto parsed = tools::parse_command_line(std::span<const char* const>(argv, argc));
  if (const auto* exit = std::get_if<tools::Exit>(&parsed)) {
    std::fputs(exit->out.c_str(), stdout);
    std::fputs(exit->err.c_str(), stderr);
    return exit->status;
  }
  const tools::Options& options = std::get<tools::Options>(parsed);
  if (const auto message = tools::check(options)) {
    fmt::print(stderr, "{}: {}\n", tools::kName, *message);
    return 2;
  }
  return tools::run_mode(options);
}
