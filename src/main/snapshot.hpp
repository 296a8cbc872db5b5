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

// Writes the Saver edition's tray icon, "saver-icon.png" (1024 × 1024), into `folder`: the icon's
// rounded square with the little bear on the night sky. Returns why it could not be written.
std::optional<std::string> write_saver_icon(const std::filesystem::path& folder);

}  // namespace tools
