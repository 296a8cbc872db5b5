/*
 * Runs the program through the shell, with each output stream sent to a file in a temporary folder
 * that is read back once the program ends. The arguments are quoted so that the shell passes them
 * on unchanged, while `redirect` is left bare for the shell to act on. The captures must be read
 * before `run_program` returns, because the folder goes with it.
 */
#include "run_program.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "temp_folder.hpp"

namespace tools::testing {

namespace {

// Single quotes stop all shell expansion but can't contain a single quote, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  q += '\'';
  return q;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

Ran run_program(const std::vector<std::string>& args, const std::string& redirect) {
  const TempFolder captures;
  std::string command = quoted(BORV_EXE);
  for (const auto& arg : args) {
    command += ' ';
    command += quoted(arg);
  }
  command += " >" + quoted((captures / "out").string());
  command += " 2>" + quoted((captures / "err").string());
  command += ' ' + redirect;
  const int raw = std::system(command.c_str());
  // A program ended by signal 9 gives 137, the number a shell would report too.
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return {.status = status, .out = slurp(captures / "out"), .err = slurp(captures / "err")};
}

bool can_redirect(const std::string& redirect) {
  if (redirect.find("/dev/full") == std::string::npos || std::filesystem::exists("/dev/full")) {
    return true;
  }
  std::cout << "[  SKIPPED ] the case with \"" << redirect << "\": this system has no /dev/full\n";
  return false;
}

}  // namespace tools::testing
