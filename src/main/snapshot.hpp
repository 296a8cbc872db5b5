#pragma once
// The snapshot: the bear's poses drawn into one sprite sheet, and the application icon.

#include <filesystem>
#include <optional>
#include <string>

#include "main/options.hpp"

namespace tools {

struct SnapshotResult {
  int pictures = 0;                  // bear pictures drawn into the sheet
  std::optional<std::string> error;  // why a file or the folder could not be written
};

// Writes "sheet.png" and "icon.png" into options.snapshot. Files written before a failure stay.
SnapshotResult run_snapshot(const Options& options);

// Writes the icons the build installs into `folder`: the Saver edition's, "saver-icon.png"
// (1024 × 1024), the icon's rounded square with the little bear on the night sky; and both
// editions' icons at the small sizes of an icon theme, "borv-awake-N.png" and "borv-saver-N.png"
// (N × N). Returns why one could not be written.
std::optional<std::string> write_build_icons(const std::filesystem::path& folder);

}  // namespace tools
