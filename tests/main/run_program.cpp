#include "run_program.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tools::testing {

namespace {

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

Ran run_program(const std::vector<std::string>& args, const std::string& dir) {
  const auto tmp = std::filesystem::temp_directory_path() /
                   ("borv-run-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(tmp);
  std::string command;
  if (!dir.empty()) command = "cd " + quoted(dir) + " && ";
  command += quoted(BORV_EXE);
  for (const auto& arg : args) {
    command += ' ';
    command += quoted(arg);
  }
  command += " >";
  command += quoted((tmp / "out").string());
  command += " 2>";
  command += quoted((tmp / "err").string());
  const int raw = std::system(command.c_str());
  Ran ran{.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
          .out = slurp(tmp / "out"),
          .err = slurp(tmp / "err")};
  std::filesystem::remove_all(tmp);
  return ran;
}

}  // namespace tools::testing
