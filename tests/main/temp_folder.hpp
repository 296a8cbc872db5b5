#pragma once
// Folders of a test's own: two runs of the test binary at once never share one.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace tools::testing {

// The names of the entries in `dir`.
std::set<std::string> names_in(const std::filesystem::path& dir);

// A new, empty folder under the system's temporary folder, with a name no one else has; removed
// with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file system of `kilobytes` (a tmpfs) mounted on a temporary folder, to fill up. The mount is
// made in a mount namespace of this test process's own, so it never outlives the process.
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // None when mounted, else why it could not be (not root, no mount namespaces).
  const std::optional<std::string>& why_not() const { return why_not_; }
  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path operator/(const std::filesystem::path& name) const {
    return folder_ / name;
  }

 private:
  TempFolder folder_;
  std::optional<std::string> why_not_;
};

}  // namespace tools::testing
