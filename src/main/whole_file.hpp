#pragma once
// Whole-file writes for the offline tools: a file appears under its name only when it is whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tools {

// Writes `bytes` to a new file beside `path` and renames it to `path` once every byte is written,
// replacing whatever had that name (a file, a link, a pipe) and never following a link there. A
// failure leaves no new file behind and the old one, if any, untouched. No value on success, else
// "{path}: {the system's description of the error}".
std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes);

// Creates `folder` and its missing parents (an existing folder, or a link to one, is fine; new
// ones get 0777 less the umask). No value on success, else "{the path that failed}: {why}".
std::optional<std::string> make_folder(const std::filesystem::path& folder);

}  // namespace tools
