#pragma once
// The settings that outlive a run, in a key file under the user's configuration folder
// ("settings.ini" in a folder of the program's own). Every write replaces the file whole. A file
// that cannot be read as settings is renamed aside, never overwritten, and the defaults apply.

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace linux_desktop {

class Settings {
 public:
  // Reads `folder`/settings.ini if it is there; a file that cannot be read is moved to
  // "settings.ini.unreadable" (or the first free ".unreadable-N") and described by `problem()`.
  explicit Settings(std::string folder);
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  ~Settings();

  std::optional<std::int64_t> read_integer(std::string_view key) const;
  std::optional<bool> read_bool(std::string_view key) const;
  // Stores the value and writes the file; false (with `problem()` set) when it cannot be written.
  bool write_integer(std::string_view key, std::int64_t value);
  bool write_bool(std::string_view key, bool value);

  // The path of the settings file.
  const std::string& path() const { return path_; }
  // What last went wrong with the file, as one line for the user; empty when nothing did.
  const std::string& problem() const { return problem_; }

 private:
  bool save();

  std::string folder_, path_, problem_;
  GKeyFile* file_;
};

// The settings folder of this program: the user's configuration folder plus "borv-awake".
std::string settings_folder();

}  // namespace linux_desktop
