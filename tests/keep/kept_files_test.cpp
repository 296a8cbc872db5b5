// Files kept between runs: what is written is read back by a later run of the same build, a new
// build starts afresh and clears the old builds' folders (and nothing else), the budget holds,
// and names that could reach outside the folder are refused.

#include "keep/kept_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace keep {
namespace {

namespace fs = std::filesystem;

class KeptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("borv-kept-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    program_ = root_ / "program";
    make_program("one build");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The program's file, as a new build of it would leave it.
  void make_program(const std::string& text) {
    std::ofstream(program_) << text;
    fs::last_write_time(program_, fs::last_write_time(program_) + std::chrono::seconds(1));
  }
  KeptFiles files(std::uintmax_t budget = 1 << 20) { return {root_ / "cache", program_, budget}; }

  fs::path root_, program_;
  const std::vector<std::uint8_t> bytes_{1, 2, 3, 4, 5};
};

TEST_F(KeptFilesTest, ALaterRunOfTheSameBuildReadsWhatWasKept) {
  EXPECT_FALSE(files().read("bear-1"));
  {
    KeptFiles first = files();
    ASSERT_TRUE(first.write("bear-1", bytes_)) << first.problem();
    ASSERT_TRUE(first.write("bear-2", {bytes_.data(), 2}));
    ASSERT_TRUE(first.write("bear-2", bytes_)) << "a name is written again in place";
  }
  KeptFiles later = files();
  EXPECT_EQ(later.read("bear-1"), bytes_);
  EXPECT_EQ(later.read("bear-2"), bytes_);
  EXPECT_FALSE(later.read("bear-3"));
  // Nothing half-written is left beside the files.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(later.folder())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bear-1", "bear-2"}));
  EXPECT_EQ(fs::status(later.folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(KeptFilesTest, ANewBuildStartsAfreshAndClearsOnlyOldBuildFolders) {
  KeptFiles old_build = files();
  ASSERT_TRUE(old_build.write("bear-1", bytes_));
  const fs::path mine = root_ / "cache" / "settings-of-someone";
  fs::create_directories(mine);
  fs::create_directories(root_ / "cache" / "pictures-notabuild");

  make_program("another build");
  KeptFiles new_build = files();
  EXPECT_NE(new_build.folder(), old_build.folder());
  EXPECT_FALSE(new_build.read("bear-1")) << "another build draws differently";
  EXPECT_TRUE(fs::exists(old_build.folder())) << "only a write clears";
  ASSERT_TRUE(new_build.write("bear-2", bytes_));
  EXPECT_FALSE(fs::exists(old_build.folder()));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(root_ / "cache" / "pictures-notabuild"));
}

TEST_F(KeptFilesTest, StopsKeepingAtTheBudgetCountingWhatEarlierRunsKept) {
  {
    KeptFiles first = files(12);
    EXPECT_TRUE(first.write("a", bytes_));
    EXPECT_TRUE(first.write("b", bytes_));
    EXPECT_TRUE(first.write("c", bytes_)) << "a full folder is not a failure";
    EXPECT_FALSE(first.read("c"));
  }
  KeptFiles second = files(12);
  EXPECT_TRUE(second.write("d", {bytes_.data(), 3}));
  EXPECT_FALSE(second.read("d")) << "the first run's ten bytes still count";
  EXPECT_EQ(second.read("a"), bytes_);
}

TEST_F(KeptFilesTest, RefusesNamesThatAreNotPlainAndFailsWithoutAFolder) {
  KeptFiles kept = files();
  for (const char* name : {"", "../escape", "a/b", "Bear", "bear.tmp", "/etc/passwd"}) {
    EXPECT_FALSE(KeptFiles::fit_name(name)) << name;
    EXPECT_FALSE(kept.write(name, bytes_)) << name;
    EXPECT_FALSE(kept.read(name)) << name;
  }
  EXPECT_FALSE(KeptFiles::fit_name(std::string(101, 'a')));
  EXPECT_TRUE(KeptFiles::fit_name("prop-3-0-0-1-1065353216"));
  EXPECT_FALSE(fs::exists(root_ / "escape"));

  KeptFiles no_program(root_ / "cache", root_ / "missing", 1 << 20);
  EXPECT_FALSE(no_program.write("a", bytes_));
  EXPECT_NE(no_program.problem(), "");
  KeptFiles relative("cache", program_, 1 << 20);
  EXPECT_FALSE(relative.write("a", bytes_));
  EXPECT_FALSE(fs::exists("cache"));

  // A file where the folder should be: the write fails and says so.
  std::ofstream(root_ / "blocked") << "x";
  KeptFiles blocked(root_ / "blocked", program_, 1 << 20);
  EXPECT_FALSE(blocked.write("a", bytes_));
  EXPECT_NE(blocked.problem().find("cannot make the folder"), std::string::npos);
}

}  // namespace
}  // namespace keep
