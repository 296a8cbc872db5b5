#pragma once
// Bytes kept by name between runs, one file each, in a folder of the user's cache that belongs to
// one build of the program. The application keeps the pictures it renders there, so that the
// bears of a later run are unpacked rather than drawn again. A new build draws differently, so it
// starts a folder of its own and removes the folders of other builds. Everything here is best
// effort: what cannot be read is not there, and what cannot be written is left out.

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
  // time of the running program's file `program`; at most `budget` bytes of them.
  KeptFiles(std::filesystem::path parent, std::filesystem::path program, std::uintmax_t budget);

  // The bytes kept under `name`, or nothing.
  std::optional<std::vector<std::uint8_t>> read(std::string_view name);
  // Keeps `bytes` under `name`, replacing what was kept there, unless the folder would hold
  // more than its budget. A reader never sees a half-written file. False, with `problem` set,
  // when the folder or the file cannot be written.
  bool write(std::string_view name, std::span<const std::uint8_t> bytes);

  // The folder; empty when the program's file cannot be looked at.
  const std::filesystem::path& folder() const { return folder_; }
  // What went wrong last, in words, or empty.
  const std::string& problem() const { return problem_; }

  // Whether `name` may name a kept file: 1 to 100 lowercase letters, digits and dashes.
  static bool fit_name(std::string_view name);

 private:
  // Makes the folder and counts what it holds, once; removes other builds' folders when the
  // folder is new.
  bool open();

  std::filesystem::path parent_;
  std::filesystem::path folder_;
  std::uintmax_t budget_;
  std::uintmax_t held_ = 0;  // bytes in the folder, as far as this run knows
  bool opened_ = false;
  std::string problem_;
};

}  // namespace keep
