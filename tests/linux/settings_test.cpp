// The settings file: values survive a new run, a bad file is kept aside, never overwritten.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "linux/linux_settings.hpp"

namespace linux_desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own, named after the test, so tests don't see each other's
// settings. It is removed before the test as well as after, because a run that was killed may have
// left it behind. It isn't created here: a test that needs files in place makes it, and the others
// leave that to Settings.
struct SettingsTest : ::testing::Test {
  fs::path folder = fs::path(::testing::TempDir()) /
                    ("borv-settings-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { fs::remove_all(folder); }
  void TearDown() override { fs::remove_all(folder); }
  // A file that can't be opened gives an empty string, not an exception, so a missing file shows
  // up as a failed comparison in the test.
  std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(SettingsTest, ValuesWrittenInOneRunAreReadInTheNext) {
  {
    // The inner block ends the first Settings before the second is built, so the values read below
    // can only have come from disk.
    Settings settings(folder.string());
    EXPECT_EQ(settings.read_integer("nightAfterMinutes"), std::nullopt);
    EXPECT_TRUE(settings.write_integer("nightAfterMinutes", 10));
    EXPECT_TRUE(settings.write_bool("excludedDisplay.71", true));
    EXPECT_TRUE(settings.problem().empty());
  }
  Settings again(folder.string());
  EXPECT_EQ(again.read_integer("nightAfterMinutes"), 10);
  EXPECT_EQ(again.read_bool("excludedDisplay.71"), true);
  EXPECT_EQ(again.read_bool("idleBears"), std::nullopt);
  EXPECT_EQ(again.read_bool("nightAfterMinutes"), std::nullopt);  // not a Boolean
  // The file is the plain key file a person can read, with no temporary files left beside it.
  EXPECT_NE(read(folder / "settings.ini").find("nightAfterMinutes=10"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, AnUnreadableFileIsKeptAsideAndTheDefaultsApply) {
  fs::create_directories(folder);
  std::ofstream(folder / "settings.ini") << "garbage\n";
  // The plain aside name is already taken, so the new bad file has to move to one ending in -1 and
  // leave the older one as it was.
  std::ofstream(folder / "settings.ini.unreadable") << "an older bad file\n";
  Settings settings(folder.string());
  EXPECT_EQ(settings.read_integer("nightAfterMinutes"), std::nullopt);
  EXPECT_NE(settings.problem().find("settings.ini.unreadable-1"), std::string::npos);
  EXPECT_EQ(read(folder / "settings.ini.unreadable-1"), "garbage\n");
  EXPECT_EQ(read(folder / "settings.ini.unreadable"), "an older bad file\n");
  EXPECT_TRUE(settings.write_integer("nightAfterMinutes", 20));
  EXPECT_EQ(Settings(folder.string()).read_integer("nightAfterMinutes"), 20);
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
  fs::create_directories(folder);
  std::ofstream(folder / "file") << "in the way\n";
  // A regular file stands where a parent folder is needed, so making the folder fails even for a
  // user with every right.
  Settings settings((folder / "file" / "borv-awake").string());
  EXPECT_FALSE(settings.write_bool("idleBears", true));
  EXPECT_NE(settings.problem().find("couldn't make the settings folder"), std::string::npos);
  EXPECT_EQ(settings.read_bool("idleBears"), true);  // still holds for this run
}

TEST_F(SettingsTest, TwoCopiesEachChangeOnlyTheirOwnKey) {
  // Both read the file before either wrote: the second write must not bring back what the first
  // one changed.
  Settings one(folder.string());
  Settings two(folder.string());
  EXPECT_TRUE(one.write_bool("excludedDisplay.71", true));
  EXPECT_TRUE(two.write_integer("nightAfterMinutes", 30));
  // This copy read the file before the other wrote 30, so the opposite direction is checked too:
  // nightAfterMinutes must survive a writer that didn't load it.
  EXPECT_TRUE(one.write_bool("idleBears", true));
  Settings again(folder.string());
  EXPECT_EQ(again.read_bool("excludedDisplay.71"), true);
  EXPECT_EQ(again.read_integer("nightAfterMinutes"), 30);
  EXPECT_EQ(again.read_bool("idleBears"), true);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, AnEditionStartsFromTheSharedFileAndKeepsItsOwn) {
  const fs::path awake = folder / "borv-awake", saver = folder / "borv-saver";
  EXPECT_TRUE(Settings(awake.string()).write_bool("excludedDisplay.71", true));
  // The saver folder has no file yet, so the values come from the second folder given.
  Settings first(saver.string(), awake.string());
  EXPECT_EQ(first.read_bool("excludedDisplay.71"), true);
  EXPECT_TRUE(first.write_bool("excludedDisplay.71", false));
  EXPECT_EQ(Settings(awake.string()).read_bool("excludedDisplay.71"), true);  // never written
  // Added to the shared file after the edition has its own: the nullopt below shows that a key
  // missing there isn't looked up in the shared file.
  EXPECT_TRUE(Settings(awake.string()).write_integer("nightAfterMinutes", 5));
  Settings later(saver.string(), awake.string());
  EXPECT_EQ(later.read_bool("excludedDisplay.71"), false);
  EXPECT_EQ(later.read_integer("nightAfterMinutes"), std::nullopt);  // its own file now
}

}  // namespace
}  // namespace linux_desktop
