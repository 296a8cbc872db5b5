#pragma once
// The program's own lines on standard output and standard error. A stream that cannot be written
// never throws or aborts: the caller learns of it and picks the exit status.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Takes each of descriptors 0 to 2 that is closed with /dev/null opened read-only, so no file the
// program opens lands there, while writes to it still fail as they would on a closed stream.
void hold_standard_descriptors();

// Writes `text` to `stream` and flushes it. No value when all of it was written, else the
// system's description of the error.
std::optional<std::string> print_to(std::FILE* stream, std::string_view text);

// Prints "borv-awake: {message}" and a newline on standard error, if it can: a message that
// cannot be printed is lost and changes nothing else.
void complain(std::string_view message);

// Prints a mode's closing report on standard output. Returns the exit status: 0 when it was
// written, else 1 after complaining on standard error.
int report(std::string_view text);

}  // namespace tools
