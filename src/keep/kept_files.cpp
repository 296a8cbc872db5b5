#include "keep/kept_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace keep {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "pictures-";
// No kept file is anywhere near this big; a bigger one is not ours.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;

// Sixteen hex digits told by the program file's size and modification time: a rebuilt or
// upgraded program gets a new folder.
std::optional<std::string> build_of(const fs::path& program) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(program, error);
  if (error) return std::nullopt;
  const fs::file_time_type when = fs::last_write_time(program, error);
  if (error) return std::nullopt;
  // FNV-1a over the two numbers' bytes.
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto mix = [&](std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 0x100000001b3u;
    }
  };
  mix(size);
  mix(static_cast<std::uint64_t>(when.time_since_epoch().count()));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kPrefix) + hex;
}

bool is_build_folder(const std::string& name) {
  return name.size() == kPrefix.size() + 16 && name.starts_with(kPrefix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kPrefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Calls `visit` for each entry of `folder`, as far as the folder can be read; never throws.
template <typename Visit>
void each_entry(const fs::path& folder, Visit&& visit) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    visit(*it);
  }
}

}  // namespace

KeptFiles::KeptFiles(fs::path parent, fs::path program, std::uintmax_t budget)
    : parent_(std::move(parent)), budget_(budget) {
  if (parent_.empty() || parent_.is_relative()) {
    problem_ = "there is no cache folder to keep pictures in";
  } else if (const auto build = build_of(program)) {
    folder_ = parent_ / *build;
  } else {
    problem_ = "cannot look at the program file " + program.string();
  }
}

bool KeptFiles::fit_name(std::string_view name) {
  return !name.empty() && name.size() <= 100 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::optional<std::vector<std::uint8_t>> KeptFiles::read(std::string_view name) {
  if (folder_.empty() || !fit_name(name)) return std::nullopt;
  // Plain system calls: a bear's first minute reads a few hundred of these files, and a stream
  // costs several times as much to open as the file takes to read.
  const int fd = ::open((folder_ / name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) <= kLargestFile) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
    std::size_t at = 0;
    while (at < data.size()) {
      const ssize_t got = ::read(fd, data.data() + at, data.size() - at);
      if (got <= 0) break;
      at += static_cast<std::size_t>(got);
    }
    if (at == data.size()) bytes = std::move(data);
  }
  ::close(fd);
  return bytes;
}

bool KeptFiles::open() {
  if (opened_) return true;
  if (folder_.empty()) return false;
  std::error_code error;
  const bool fresh = !fs::exists(folder_, error);
  fs::create_directories(folder_, error);
  if (error) {
    problem_ = "cannot make the folder " + folder_.string() + ": " + error.message();
    return false;
  }
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, error);
  if (fresh) {
    // Other builds' pictures would never be read again.
    each_entry(parent_, [&](const fs::directory_entry& entry) {
      const std::string name = entry.path().filename().string();
      std::error_code ignored;
      if (entry.path() != folder_ && is_build_folder(name)) fs::remove_all(entry.path(), ignored);
    });
  } else {
    each_entry(folder_, [&](const fs::directory_entry& entry) {
      std::error_code ignored;
      const std::uintmax_t size = entry.file_size(ignored);
      if (!ignored) held_ += size;
    });
  }
  opened_ = true;
  return true;
}

bool KeptFiles::write(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!fit_name(name)) {
    problem_ = "cannot keep a file named \"" + std::string(name) + "\"";
    return false;
  }
  if (!open()) return false;
  if (held_ + bytes.size() > budget_) return true;  // full: later pictures are drawn each run
  const fs::path path = folder_ / name;
  // Written aside and renamed into place, so that no reader, in this run or another, sees a
  // half-written file.
  fs::path aside = path;
  aside += ".part-" + std::to_string(::getpid());
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(aside, ignored);
      problem_ = "cannot write in the folder " + folder_.string();
      return false;
    }
  }
  std::error_code error;
  fs::rename(aside, path, error);
  if (error) {
    fs::remove(aside, error);
    problem_ = "cannot write in the folder " + folder_.string();
    return false;
  }
  held_ += bytes.size();
  return true;
}

}  // namespace keep
