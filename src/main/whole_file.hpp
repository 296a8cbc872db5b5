#pragma once
// Whole-file writes for the offline tools.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tools {

// Writes `bytes` as the whole file at `path`, replacing any file of that name. No value on
// success, else the system's description of the error.
std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes);

// Creates `folder` and its missing parents (an existing folder is fine; new ones get 0777 less
// the umask). No value on success, else the system's description of the error.
std::optional<std::string> make_folder(const std::filesystem::path& folder);

}  // namespace tools
