#pragma once
// Bytes kept by name between runs, one file each, in a folder of the user's cache that belongs to
// one build of the program. The application keeps the pictures it renders there, so that the
// bears of a later run are unpacked rather than drawn again. A new build draws differently, so it
// starts a folder of its own and removes the folders of other builds. Everything here is best
// effort: what cannot be read is not there, and what cannot be written is left out.
//
// Several copies of the program may share the folder: its budget is counted for the folder, in
// its lock file, and every change to what the folder holds is made under that lock. The least
// recently used files go first when a new one needs room. Nothing read back is trusted: only a
// regular file of a sane size is read, and anything else found under a name is removed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keep {

class KeptFiles {
 public:
  // Files in `parent`/pictures-<build>, where the build is told by the size and modification
  // time of the running program's file `program`; at most `budget` bytes of them, however many
  // programs keep files there. A relative `parent` keeps nothing.
  KeptFiles(std::filesystem::path parent, std::filesystem::path program, std::uintmax_t budget);

  // The bytes kept under `name`, or nothing; marks the file used. What is there but is not a
  // regular file of a sane size (a link, a pipe, a folder, an empty or huge file) is removed.
  std::optional<std::vector<std::uint8_t>> read(std::string_view name);
  // Keeps `bytes` under `name`, replacing what was kept there, letting the least recently used
  // files go when the folder would hold more than its budget. A reader never sees a
  // half-written file. False, with `problem` set, when the folder or the file cannot be written;
  // after a full disk, keeping pauses for a minute (writes do nothing and return true).
  bool write(std::string_view name, std::span<const std::uint8_t> bytes);
  // Removes what is kept under `name`, as when its bytes turned out to be damaged.
  void forget(std::string_view name);

  // The folder; empty when the program's file cannot be looked at.
  const std::filesystem::path& folder() const { return folder_; }
  // What went wrong last, in words, or empty.
  const std::string& problem() const { return problem_; }

  // Whether `name` may name a kept file: 1 to 100 lowercase letters, digits and dashes.
  static bool fit_name(std::string_view name);

 private:
  class Lock;
  // Makes the folder once: removes other builds' folders when it is new, and half-written files
  // that no running program will finish, and counts what it holds.
  bool open();
  // Removes whatever is under `name`, under the lock, and counts it out.
  void remove(std::string_view name);

  std::filesystem::path parent_;
  std::filesystem::path folder_;
  std::uintmax_t budget_;
  bool opened_ = false;
  std::chrono::steady_clock::time_point paused_until_{};  // no writes before then
  std::string problem_;
};

}  // namespace keep
