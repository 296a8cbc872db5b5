#include "main/whole_file.hpp"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace tools {

std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return std::generic_category().message(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return std::generic_category().message(write_error);
  if (!closed) return std::generic_category().message(errno);
  return std::nullopt;
}

std::optional<std::string> make_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error.message();
  return std::nullopt;
}

}  // namespace tools
