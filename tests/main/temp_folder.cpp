/*
 * Makes and removes the temporary folders and small tmpfs disks that tests write to. A `SmallDisk`
 * first needs the process to have its own mount namespace, then mounts over its own `TempFolder`;
 * a failure at either step is kept as text for the test to read, not thrown. A `TempFolder` that
 * can't be made does throw.
 */
#include "temp_folder.hpp"

#include <stdlib.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/mount.h>
#endif

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace tools::testing {

namespace {

// Reads `errno`, so it must be called straight after the call that failed.
std::string failed(const char* what) {
  return std::string(what) + ": " + std::generic_category().message(errno);
}

// Moves this process into a mount namespace of its own, once; mounts made there go with it.
const std::optional<std::string>& own_mounts() {
#if !defined(__linux__)
  static const std::optional<std::string> why_not =
      "mount namespaces and tmpfs are Linux's; this system has neither";
#else
  // A static's initialiser runs once, so the first disk moves the process and later ones reuse the
  // result, a failure included.
  static const std::optional<std::string> why_not = []() -> std::optional<std::string> {
    if (::unshare(CLONE_NEWNS) != 0) return failed("unshare(CLONE_NEWNS)");
    // Without this a shared root would carry the test's mounts back to the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return failed("making / private");
    }
    return std::nullopt;
  }();
#endif
  return why_not;
}

}  // namespace

TempFolder::TempFolder() {
  // `mkdtemp` overwrites the six X's in place, so it needs a writable string.
  std::string name = (std::filesystem::temp_directory_path() / "borv-test-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error(failed("mkdtemp"));
  path_ = name;
}

TempFolder::~TempFolder() {
  // With an error code `remove_all` reports failures here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

SmallDisk::SmallDisk([[maybe_unused]] int kilobytes) : why_not_(own_mounts()) {
#if defined(__linux__)
  // Without a private namespace the mount below would be made in the machine's own.
  if (why_not_) return;
  const std::string size = "size=" + std::to_string(kilobytes) + "k";
  if (::mount("borv-test", folder_.path().c_str(), "tmpfs", 0, size.c_str()) != 0) {
    why_not_ = failed("mount -t tmpfs");
  }
#endif
}

SmallDisk::~SmallDisk() {
#if defined(__linux__)
  // This runs before `folder_` is destroyed, so the folder is no longer a mount point when it is
  // removed. Detaching works even while something on the disk is still open.
  if (!why_not_) ::umount2(folder_.path().c_str(), MNT_DETACH);
#endif
}

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename());
  }
  return names;
}

}  // namespace tools::testing
