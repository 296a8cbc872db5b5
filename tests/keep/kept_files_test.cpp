// Files kept between runs: what is written is read back by a later run of the same build, a new
// build starts afresh and clears the old builds' folders (and nothing else), the budget holds for
// the folder however many programs write to it, nothing but a sane regular file is read, and
// names that could reach outside the folder are refused.

#include "keep/kept_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace keep {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty root holding a stand-alone program file and, once something is written,
// a cache folder. A test plays a later run by calling files() again, and a new build by calling
// make_program() before that.
class KeptFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time apart.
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
  // Each call makes a new object over the same cache folder, so what it finds there came from
  // disk. The default budget is 1 MiB.
  KeptFiles files(std::uintmax_t budget = 1 << 20) { return {root_ / "cache", program_, budget}; }

  fs::path root_, program_;
  const std::vector<std::uint8_t> bytes_{1, 2, 3, 4, 5};
};

TEST_F(KeptFilesTest, ALaterRunOfTheSameBuildReadsWhatWasKept) {
  EXPECT_FALSE(files().read("bear-1"));
  {
    // This scope ends the first run before the later one opens the folder.
    KeptFiles first = files();
    ASSERT_TRUE(first.write("bear-1", bytes_)) << first.problem();
    // Two bytes go in first and five replace them, so the later read shows that the second write
    // left no trace of the first.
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
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".lock", "bear-1", "bear-2"}));
  EXPECT_EQ(fs::status(later.folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(KeptFilesTest, ANewBuildStartsAfreshAndClearsOnlyOldBuildFolders) {
  KeptFiles old_build = files();
  ASSERT_TRUE(old_build.write("bear-1", bytes_));
  // Two neighbours that must survive: one with an unrelated name, and one that shares the build
  // folders' prefix but not the rest of their form. Clearing by prefix alone would fail here.
  const fs::path mine = root_ / "cache" / "settings-of-someone";
  fs::create_directories(mine);
  fs::create_directories(root_ / "cache" / "pictures-notabuild");

  // The program changes only after old_build was made, and old_build goes on naming its own
  // folder, so the two can be compared.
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

// The bytes of the kept files in `folder`, half-written ones included.
std::uintmax_t folder_bytes(const fs::path& folder) {
  // The lock file is left out because it does not count as kept bytes. Sizes are read without a
  // lock, so call this only while no other program is writing to the folder.
  std::uintmax_t sum = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename() != ".lock") sum += entry.file_size();
  }
  return sum;
}

TEST_F(KeptFilesTest, LetsTheLeastRecentlyUsedGoAtTheBudgetCountingWhatEarlierRunsKept) {
  const std::vector<std::uint8_t> ten(10, 7);
  {
    KeptFiles first = files(40);
    // Four files of ten bytes fill the budget of 40 exactly. The times set run from ten hours ago
    // for a to seven for d, so age follows the letters.
    for (const char* name : {"a", "b", "c", "d"}) {
      EXPECT_TRUE(first.write(name, ten)) << first.problem();
      // Distinct times of use, however coarse the file system's clock.
      fs::last_write_time(first.folder() / name,
                          fs::file_time_type::clock::now() - std::chrono::hours(10 - *name + 'a'));
    }
    // Reading counts as use and renews a, which leaves b, nine hours old, as the next to go.
    EXPECT_EQ(first.read("a"), ten) << "a is used now: b is the oldest";
  }
  KeptFiles second = files(40);
  // Three more bytes would make 43, over the budget of 40. Dropping b brings the sum to 33.
  EXPECT_TRUE(second.write("e", {ten.data(), 3}));
  EXPECT_FALSE(second.read("b")) << "the first run's forty bytes still count";
  EXPECT_EQ(second.read("a"), ten);
  EXPECT_EQ(second.read("e"), (std::vector<std::uint8_t>(3, 7)));
  EXPECT_LE(folder_bytes(second.folder()), 40u);
  EXPECT_TRUE(second.write("f", std::vector<std::uint8_t>(41))) << "too big is not a failure";
  EXPECT_FALSE(second.read("f"));
}

TEST_F(KeptFilesTest, ProgramsFillingOneFolderTogetherStayWithinItsBudget) {
  constexpr std::uintmax_t budget = 20000;
  {
    // Writing once makes the build's folder, which the left-over file below needs.
    KeptFiles make = files(budget);
    ASSERT_TRUE(make.write("start", bytes_));
  }
  // A half-written file of a program that is gone counts against nothing and is removed.
  const fs::path folder = files().folder();
  // The number at the end stands for the writer's process id. It is above the highest id Linux
  // gives out, so no running program can own the file.
  std::ofstream(folder / "left-over.part-999999999") << std::string(5000, 'x');
  std::vector<pid_t> children;
  // Each child writes 60 files of 700 to 1290 bytes, 59700 in all. The two together write about
  // six times the budget, so both have to make room while the other is writing.
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KeptFiles mine = files(budget);
      bool fine = true;
      for (int i = 0; i < 60; ++i) {
        std::string name(1, 'c');  // "c0-12": built in steps, which GCC 12 does not misread
        name += std::to_string(child) + '-' + std::to_string(i);
        // The write stands before the && so that it still happens after an earlier one has failed.
        fine = mine.write(name, std::vector<std::uint8_t>(700 + 10 * i, 1)) && fine;
      }
      ::_exit(fine ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Both children must have ended before the folder is measured, or files could come and go during
  // the count.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_FALSE(fs::exists(folder / "left-over.part-999999999"));
  EXPECT_LE(folder_bytes(folder), budget);
  EXPECT_GT(folder_bytes(folder), budget / 2) << "the folder is used, not emptied";
  KeptFiles later = files(budget);
  // Whichever child finishes last makes the final write of all, its number 59, so at least one of
  // these two must still be there.
  EXPECT_TRUE(later.read("c0-59") || later.read("c1-59")) << "the newest stay";
}

TEST_F(KeptFilesTest, ReadsOnlyRegularFilesOfASaneSizeAndRemovesAnythingElse) {
  KeptFiles kept = files();
  ASSERT_TRUE(kept.write("good", bytes_));
  const fs::path folder = kept.folder();
  std::ofstream(root_ / "outside") << "not ours";
  // Each case puts something else under the same name. The read has to clear it away, or the next
  // case could not make its own. The pipe also shows that reading does not wait: a plain open of a
  // pipe with no writer would hang the test.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases{
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link", [&](const fs::path& p) { fs::create_symlink(root_ / "outside", p); }},
      {"a dangling link", [&](const fs::path& p) { fs::create_symlink(root_ / "nowhere", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"an empty file", [](const fs::path& p) { std::ofstream{p}; }},
      {"a huge file",
       [](const fs::path& p) {
         std::ofstream{p};
         // The size is 64 GiB, far more than could sensibly be read into memory.
         fs::resize_file(p, std::uintmax_t{1} << 36);  // sparse: costs no disk
       }},
  };
  for (const auto& [what, make] : cases) {
    const fs::path path = folder / "picture";
    make(path);
    EXPECT_FALSE(kept.read("picture")) << what;
    // symlink_status looks at the link itself. Following it would report a dangling link as gone
    // even if it were still in the folder.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << what << " is removed";
  }
  EXPECT_TRUE(fs::exists(root_ / "outside")) << "a link is removed, not what it points to";
  EXPECT_EQ(kept.read("good"), bytes_);
  kept.forget("good");
  EXPECT_FALSE(kept.read("good"));
  EXPECT_FALSE(fs::exists(folder / "good"));
}

TEST_F(KeptFilesTest, RefusesNamesThatAreNotPlainAndFailsWithoutAFolder) {
  KeptFiles kept = files();
  // The same names go through the check, the write and the read, since each of the three has to
  // refuse them by itself.
  for (const char* name : {"", "../escape", "a/b", "Bear", "bear.tmp", "/etc/passwd"}) {
    EXPECT_FALSE(KeptFiles::fit_name(name)) << name;
    EXPECT_FALSE(kept.write(name, bytes_)) << name;
    EXPECT_FALSE(kept.read(name)) << name;
  }
  EXPECT_FALSE(KeptFiles::fit_name(std::string(101, 'a')));
  EXPECT_TRUE(KeptFiles::fit_name("prop-3-0-0-1-1065353216"));
  EXPECT_FALSE(fs::exists(root_ / "escape"));

  // Without a program file there is no build to keep pictures for, so the write fails and gives a
  // reason.
  KeptFiles no_program(root_ / "cache", root_ / "missing", 1 << 20);
  EXPECT_FALSE(no_program.write("a", bytes_));
  EXPECT_NE(no_program.problem(), "");
  // A relative cache folder is refused, and nothing may appear in the working directory.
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
