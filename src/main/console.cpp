#include "main/console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "main/command_line.hpp"

namespace tools {

void hold_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free descriptor, which is this one.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) ::close(held);
  }
}

std::optional<std::string> print_to(std::FILE* stream, std::string_view text) {
  bool failed = false;
  int error = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    failed = true;
    error = errno;
  }
  // A buffered stream fails only here; only the first failure's reason is kept.
  if (std::fflush(stream) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (!failed) return std::nullopt;
  return std::generic_category().message(error != 0 ? error : EIO);
}

void complain(std::string_view message) {
  std::string line = kName;
  line += ": ";
  line += message;
  line += '\n';
  print_to(stderr, line);
}

int report(std::string_view text) {
  const auto error = print_to(stdout, text);
  if (!error) return 0;
  complain("couldn't write to standard output: " + *error);
  return 1;
}

}  // namespace tools
