#pragma once
// Turns the process arguments into `Options`: the parser's own conversions, help and version,
// then the range checks the parser cannot make. Nothing here prints or exits; `main` does.

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "main/options.hpp"
#include "shell/words.hpp"

namespace tools {

inline constexpr const char* kName = "borv-awake";
inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kAbout =
    "Sends a teddy bear running around a quiet screen so an OLED TV doesn't dim it";

// The end of a command line that chose no mode: help or version (status 0) or a rejected command
// line (status 2), with what to print on standard output and standard error.
struct Exit {
  int status = 0;
  std::string out;
  std::string err;
};

// Parses the arguments (the program name first, as main receives them) into `Options` with the
// defaults filled, or says how the process must end; the help names the computer in `words`.
// Range checks are not made here.
std::variant<Options, Exit> parse_command_line(std::span<const char* const> args,
                                               const shell::DesktopWords& words);

// The message of the first failing range check, in the order the user learns them, or none.
std::optional<std::string> check(const Options& options);

// The reason the show-name parser gives for a name that is not a show.
std::string show_name_reason();

}  // namespace tools
