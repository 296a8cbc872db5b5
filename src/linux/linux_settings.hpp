#pragma once
// The settings that outlive a run, in a key file under the user's configuration folder
// ("settings.ini" in a folder of each edition's own, as each Mac bundle keeps its own). Two copies
// of a program may share the file: each write reads the file again under a lock on its folder,
// changes only its own key and replaces the file whole. A file that cannot be read as settings is
// renamed aside, never overwritten, and the defaults apply.

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform.hpp"

namespace linux_desktop {

class Settings {
 public:
  // Reads `folder`/settings.ini if it is there, else `seed`/settings.ini if that is (without ever
  // writing there); a file that cannot be read is moved to "settings.ini.unreadable" (or the
  // first free ".unreadable-N") and described by `problem()`.
  explicit Settings(std::string folder, const std::string& seed = {});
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
  // Reads the file again, lets `change` set one value and writes the file, all under the lock.
  template <typename Change>
  bool save(Change change);
  bool load(const std::string& path);

  std::string folder_, path_, problem_;
  GKeyFile* file_;
};

// The settings folder of an edition: the user's configuration folder plus "borv-awake" or
// "borv-saver".
std::string settings_folder(shell::Edition edition);

}  // namespace linux_desktop
