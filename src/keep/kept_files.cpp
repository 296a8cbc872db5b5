#include "keep/kept_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace keep {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "pictures-";
constexpr std::string_view kPart = ".part-";
// Holds the folder's byte count, 8 bytes little-endian; locked while the folder changes.
constexpr const char* kLockName = ".lock";
// No kept file is anywhere near this big; a bigger one is not ours.
constexpr std::uintmax_t kLargestFile = std::uintmax_t{64} << 20;
// A half-written file this old is left over even when its process's number is in use again.
constexpr auto kStalePart = std::chrono::hours(1);
// After a full disk, the pictures of the next minute are drawn without being kept.
constexpr auto kPauseWhenFull = std::chrono::minutes(1);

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

// A kept file as the folder lists it.
struct Held {
  std::string name;
  std::uintmax_t size = 0;
  struct timespec used {};  // the last time it was written or read
};

// The kept files in `folder` (not the lock, not half-written files), as far as it can be read.
std::vector<Held> list(const fs::path& folder) {
  std::vector<Held> held;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return held;
  while (const dirent* entry = ::readdir(dir)) {
    if (!KeptFiles::fit_name(entry->d_name)) continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode)) continue;
    held.push_back({entry->d_name, static_cast<std::uintmax_t>(info.st_size), info.st_mtim});
  }
  ::closedir(dir);
  return held;
}

std::uintmax_t total(const std::vector<Held>& held) {
  std::uintmax_t sum = 0;
  for (const Held& h : held) sum += h.size;
  return sum;
}

// Whether the half-written file `name` will never be finished: its process is gone, or it is
// too old for any write to take.
bool stale_part(const fs::path& folder, const std::string& name) {
  const std::size_t at = name.rfind(kPart);
  if (at == std::string::npos) return false;
  const std::string digits = name.substr(at + kPart.size());
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  const pid_t pid = static_cast<pid_t>(std::stol(digits));
  if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) return true;
  std::error_code error;
  const auto when = fs::last_write_time(folder / name, error);
  return !error && fs::file_time_type::clock::now() - when > kStalePart;
}

}  // namespace

// The folder's lock, held while this object lives, with the folder's byte count kept in it.
class KeptFiles::Lock {
 public:
  explicit Lock(const fs::path& folder)
      : fd_(::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Lock() {
    if (fd_ >= 0) ::close(fd_);  // and so unlocked
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool held() const { return fd_ >= 0; }
  // The count stored, or nothing when none is (a new folder, a damaged lock file).
  std::optional<std::uintmax_t> count() const {
    std::uint8_t b[8];
    if (::pread(fd_, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{b[i]} << (8 * i);
    return v;
  }
  void set_count(std::uintmax_t v) const {
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    if (::pwrite(fd_, b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) {
      // A lock file that cannot hold its count is counted afresh by the next write.
      if (::ftruncate(fd_, 0) != 0) return;
    }
  }

 private:
  int fd_;
};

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
  // costs several times as much to open as the file takes to read. Never blocking and never
  // following a link: a pipe or a link put in a file's place is not waited on or read through.
  const int fd = ::open((folder_ / name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    // Not there, or this process is short of something: the file is not to blame.
    if (errno != ENOENT && errno != EMFILE && errno != ENFILE && errno != ENOMEM &&
        errno != EINTR) {
      remove(name);
    }
    return std::nullopt;
  }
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
  // Used now: the least recently used files are the first to go when the folder is full.
  if (bytes) ::futimens(fd, nullptr);
  ::close(fd);
  if (!bytes) remove(name);
  return bytes;
}

void KeptFiles::forget(std::string_view name) {
  if (!folder_.empty() && fit_name(name)) remove(name);
}

void KeptFiles::remove(std::string_view name) {
  const Lock lock(folder_);
  const fs::path path = folder_ / name;
  struct stat info {};
  const bool counted = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  std::error_code error;
  fs::remove_all(path, error);
  if (error || !lock.held() || !counted) return;
  if (const auto count = lock.count()) {
    lock.set_count(*count -
                   std::min<std::uintmax_t>(*count, static_cast<std::uintmax_t>(info.st_size)));
  }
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
  const Lock lock(folder_);
  if (!lock.held()) {
    problem_ = "cannot lock the folder " + folder_.string() + ": " + std::strerror(errno);
    return false;
  }
  if (fresh) {
    // Other builds' pictures would never be read again.
    each_entry(parent_, [&](const fs::directory_entry& entry) {
      const std::string name = entry.path().filename().string();
      std::error_code ignored;
      if (entry.path() != folder_ && is_build_folder(name)) fs::remove_all(entry.path(), ignored);
    });
  }
  // Half-written files of programs that stopped mid-write would otherwise stay for ever.
  each_entry(folder_, [&](const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    if (name.find(kPart) != std::string::npos && stale_part(folder_, name)) {
      fs::remove(entry.path(), ignored);
    }
  });
  // Counted afresh, in case a program stopped between a write and its count.
  lock.set_count(total(list(folder_)));
  opened_ = true;
  return true;
}

bool KeptFiles::write(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!fit_name(name)) {
    problem_ = "cannot keep a file named \"" + std::string(name) + "\"";
    return false;
  }
  if (std::chrono::steady_clock::now() < paused_until_) return true;
  if (!open()) return false;
  if (bytes.size() > budget_) return true;  // never kept: later runs draw it again
  const Lock lock(folder_);
  if (!lock.held()) {
    problem_ = "cannot lock the folder " + folder_.string() + ": " + std::strerror(errno);
    return false;
  }
  const fs::path path = folder_ / name;
  std::optional<std::uintmax_t> count = lock.count();
  std::vector<Held> held;
  if (!count) {
    held = list(folder_);
    count = total(held);
  }
  struct stat old {};
  const std::uintmax_t replaced = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                                      ? static_cast<std::uintmax_t>(old.st_size)
                                      : 0;
  std::uintmax_t now_held = std::max(*count, replaced);  // what the folder holds before the write
  const auto after = [&] { return now_held - replaced + bytes.size(); };
  if (after() > budget_) {
    // Room for this file and an eighth of the budget more, so that the folder is not listed
    // again for every file that follows; the least recently used go first.
    if (held.empty()) held = list(folder_);
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
      return std::pair(a.used.tv_sec, a.used.tv_nsec) < std::pair(b.used.tv_sec, b.used.tv_nsec);
    });
    now_held = std::max(total(held), replaced);
    const std::uintmax_t goal = budget_ - budget_ / 8;
    for (const Held& h : held) {
      if (after() <= goal) break;
      if (h.name == name) continue;
      if (::unlink((folder_ / h.name).c_str()) == 0)
        now_held -= std::min(now_held - replaced, h.size);
    }
    if (after() > budget_) {
      lock.set_count(now_held);
      return true;  // nothing more to let go
    }
  }
  // Written aside and renamed into place, so that no reader, in this run or another, sees a
  // half-written file.
  fs::path aside = path;
  aside += std::string(kPart) + std::to_string(::getpid());
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  int why = fd < 0 ? errno : 0;
  std::size_t at = 0;
  while (fd >= 0 && at < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      why = put < 0 ? errno : ENOSPC;
      break;
    }
    at += static_cast<std::size_t>(put);
  }
  if (fd >= 0 && ::close(fd) != 0 && why == 0) why = errno;
  if (why == 0 && ::rename(aside.c_str(), path.c_str()) != 0) why = errno;
  if (why != 0) {
    ::unlink(aside.c_str());
    lock.set_count(now_held);
    problem_ = "cannot keep pictures in the folder " + folder_.string() + ": " + std::strerror(why);
    if (why == ENOSPC || why == EDQUOT) {
      problem_ += "; keeping pauses for a minute";
      paused_until_ = std::chrono::steady_clock::now() + kPauseWhenFull;
    }
    return false;
  }
  lock.set_count(after());
  return true;
}

}  // namespace keep
