#include "main/whole_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace tools {

namespace {

std::string failure(const std::filesystem::path& path, int error) {
  return path.string() + ": " + std::generic_category().message(error);
}

// A name beside `path` that no other writer uses: hidden, and unique to this process and call.
std::filesystem::path temporary_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> count{0};
  return path.parent_path() /
         fmt::format(".{}.{}-{}.part", path.filename().string(), ::getpid(), count++);
}

// Creates and opens a temporary file beside `path`, naming it in `name`; O_EXCL refuses anything
// already there, a link included. A descriptor, else -1 with errno set.
int open_temporary(const std::filesystem::path& path, std::filesystem::path& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporary_name(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes every byte, going on after short writes and signals. 0 on success, else the errno.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return 0;
}

// Makes one folder whose parent exists. Anything already there that leads to a folder will do.
std::optional<std::string> make_one(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return std::nullopt;
  const int made = errno;
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0) {
    if (S_ISDIR(found.st_mode)) return std::nullopt;
    return failure(path, ENOTDIR);
  }
  if (made != EEXIST) return failure(path, made);
  // Something is there that leads nowhere: a link whose target is missing, or a loop of links.
  const int followed = errno;
  if (followed == ENOENT && ::lstat(path.c_str(), &found) == 0 && S_ISLNK(found.st_mode)) {
    std::error_code ignored;
    const auto target = std::filesystem::read_symlink(path, ignored);
    return path.string() + ": broken symbolic link to " + target.string();
  }
  return failure(path, followed);
}

}  // namespace

std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary;
  const int fd = open_temporary(path, temporary);
  if (fd < 0) return failure(path, errno);
  int error = write_all(fd, bytes);
  // Some file systems report a full disk or a lost server only when the file is closed.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  // Renaming replaces the name itself: a link there is replaced, not followed.
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return std::nullopt;
  ::unlink(temporary.c_str());
  return failure(path, error);
}

std::optional<std::string> make_folder(const std::filesystem::path& folder) {
  if (folder.empty()) return "the folder's name is empty";
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (part.empty()) continue;  // the end of a path typed with a trailing slash
    if (auto error = make_one(made)) return error;
  }
  return std::nullopt;
}

}  // namespace tools
