// Whole-file writes and folder creation: what may already have the name, and what failures say
// and leave behind.

#include "main/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::SmallDisk;
using testing::names_in;
using testing::TempFolder;

// Gives an empty string when the file can't be opened.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Shorter than the 10000-byte file it replaces below, so a leftover tail would show, and small
// enough for the 64 KB disk.
const std::vector<std::uint8_t> kBytes(3000, 7);

TEST(WholeFile, ReplacesWhateverHasTheNameWithoutFollowingIt) {
  struct Case {
    const char* what;
    // Puts something at `at` before the write; `elsewhere` is a file in another folder that links
    // can point to and that must stay as it was.
    void (*make)(const fs::path& at, const fs::path& elsewhere);
  };
  const std::vector<Case> cases = {
      {"nothing", [](const fs::path&, const fs::path&) {}},
      {"a longer file",
       [](const fs::path& at, const fs::path&) { std::ofstream(at) << std::string(10000, 'x'); }},
      {"a pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0666); }},
      {"a link to a file",
       [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere, at); }},
      {"a link to nothing",
       [](const fs::path& at, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "missing", at);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder dir, other;
    std::ofstream(other / "kept") << "kept";
    const fs::path path = dir / "0000.png";
    c.make(path, other / "kept");
    // The pipe has no reader, so simply opening it for writing would block the test; the name has
    // to be replaced, not opened.
    EXPECT_EQ(write_whole_file(path, kBytes), std::nullopt);
    // `symlink_status` looks at the name itself. `status` would follow a link that was still there
    // and report the file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(slurp(path), std::string(kBytes.begin(), kBytes.end()));
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"0000.png"}) << "nothing else is left";
    EXPECT_EQ(names_in(other.path()), std::set<std::string>{"kept"});
    EXPECT_EQ(slurp(other / "kept"), "kept");
  }
}

TEST(WholeFile, AFailureNamesTheFileAndLeavesWhatWasThere) {
  const TempFolder dir;
  fs::create_directory(dir / "folder");
  // Gives the folder contents, so that emptying or replacing it would show in the names checked at
  // the end.
  std::ofstream(dir / "folder" / "inside") << "kept";
  const auto error = write_whole_file(dir / "folder", kBytes);
  EXPECT_EQ(error, (dir / "folder").string() + ": Is a directory");
  EXPECT_EQ(write_whole_file(dir / "missing" / "0000.png", kBytes),
            (dir / "missing" / "0000.png").string() + ": No such file or directory");
  // Also shows that neither failed write left a temporary file behind or created the missing
  // folder.
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"folder"});
  EXPECT_EQ(names_in(dir / "folder"), std::set<std::string>{"inside"});
}

TEST(WholeFile, AFullDiskKeepsTheOlderFile) {
  const SmallDisk disk(64);
  if (disk.why_not()) GTEST_SKIP() << "no small disk to fill: " << *disk.why_not();
  const fs::path path = disk / "0000.png";
  // Asserted because the rest of the test is about this older file surviving.
  ASSERT_EQ(write_whole_file(path, kBytes), std::nullopt);
  // 100 * 1024 = 102400 bytes, more than the whole disk's 65536, so this can't fit even if the
  // older file were removed first.
  const std::vector<std::uint8_t> larger(100 * 1024, 9);
  EXPECT_EQ(write_whole_file(path, larger), path.string() + ": No space left on device");
  EXPECT_EQ(slurp(path), std::string(kBytes.begin(), kBytes.end()));
  EXPECT_EQ(names_in(disk.path()), std::set<std::string>{"0000.png"});
}

TEST(MakeFolder, NamesThePartOfThePathThatFailed) {
  const TempFolder dir;
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "file") << "not a folder";
  // A relative target is resolved from the link's own folder, so this leads to the folder made
  // above and the next one to a name that doesn't exist. The last link points to itself.
  fs::create_directory_symlink("folder", dir / "to-folder");
  fs::create_symlink("nowhere", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  // Paths are joined as plain strings so that a case's trailing slash reaches `make_folder` as
  // written.
  const std::string at = dir.path().string() + "/";
  struct Case {
    const char* path;
    std::optional<std::string> error;
  };
  // The expected error names the part that stopped the walk, not the full path asked for: file/a/b
  // reports only file. The cases share one folder and run in order.
  const std::vector<Case> cases = {
      {"folder", std::nullopt},
      {"new/and/deeper/", std::nullopt},
      {"to-folder/new", std::nullopt},
      {"file", at + "file: Not a directory"},
      {"file/a/b", at + "file: Not a directory"},
      {"dangling", at + "dangling: broken symbolic link to nowhere"},
      {"dangling/below", at + "dangling: broken symbolic link to nowhere"},
      {"loop", at + "loop: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(make_folder(at + c.path), c.error);
    if (!c.error) {
      EXPECT_TRUE(fs::is_directory(at + c.path));
    }
  }
  EXPECT_FALSE(fs::exists(dir / "nowhere")) << "a broken link is not followed";
}

}  // namespace
}  // namespace tools
