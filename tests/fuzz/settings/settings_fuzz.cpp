// The settings file as anything could have left it: read, its values asked for, and written
// back when it was readable.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "linux/linux_settings.hpp"

namespace fs = std::filesystem;

// Each input becomes a settings.ini that is loaded from disk. If it loads without a problem, a
// write must survive a fresh load.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running side by side out of each other's folder.
  static const fs::path folder =
      fs::temp_directory_path() / ("borv-settings-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream file(folder / "settings.ini", std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    linux_desktop::Settings settings(folder.string());
    for (const char* key : {"nightAfterMinutes", "idleBears", "excludedDisplay.1", ""}) {
      (void)settings.read_integer(key);
      (void)settings.read_bool(key);
    }
    if (settings.problem().empty()) {
      const std::optional<std::int64_t> night = settings.read_integer("nightAfterMinutes");
      // With no readable number, 5 is written and 5 must come back. The first object still lives,
      // so the write itself has to reach the file.
      settings.write_integer("nightAfterMinutes", night.value_or(5));
      linux_desktop::Settings again(folder.string());
      if (again.read_integer("nightAfterMinutes") != night.value_or(5)) __builtin_trap();
    }
  }
  fs::remove_all(folder);
  return 0;
}
