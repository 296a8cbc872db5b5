// Starting at login through the autostart folder: our entry is written, read back and removed;
// an entry the user wrote or edited is read but never rewritten or removed.

#include "linux/autostart.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../main/temp_folder.hpp"

namespace linux_desktop {
namespace {

namespace fs = std::filesystem;
using shell::Edition;

// Gives the whole file as text, or an empty string when it cannot be opened.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces whatever the file held. The stream closes at the end of the statement, so the text is
// there for the next read.
void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Autostart, Folder) {
  EXPECT_EQ(autostart_folder("/x/config", "/home/u"), "/x/config/autostart");
  // A relative XDG_CONFIG_HOME is to be ignored, as is an empty one.
  EXPECT_EQ(autostart_folder("config", "/home/u"), "/home/u/.config/autostart");
  // Only an absolute value counts. With no absolute home to fall back on either, the result is
  // empty, meaning there is no folder to use.
  EXPECT_EQ(autostart_folder("", "/home/u"), "/home/u/.config/autostart");
  EXPECT_EQ(autostart_folder(nullptr, "/home/u"), "/home/u/.config/autostart");
  EXPECT_EQ(autostart_folder(nullptr, nullptr), "");
  EXPECT_EQ(autostart_folder("rel", "rel"), "");
}

TEST(Autostart, EntryText) {
  // The space in this path calls for quotes around it in Exec, while the plain path further down
  // is written without them.
  const std::string entry = autostart_entry(Edition::Saver, "/opt/my apps/borv-saver");
  EXPECT_NE(entry.find("Name=BORV Saver\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=\"/opt/my apps/borv-saver\"\n"), std::string::npos) << entry;
  EXPECT_NE(
      autostart_entry(Edition::Awake, "/usr/bin/borv-awake").find("Exec=/usr/bin/borv-awake\n"),
      std::string::npos);
  EXPECT_EQ(read_autostart_entry(entry).ours, true);
  EXPECT_EQ(read_autostart_entry(entry).starts, true);
}

// Whether an entry starts the program and whether it is ours are separate answers. An edited entry
// can still start the program, yet it is no longer ours to change.
TEST(Autostart, ReadingEntries) {
  const std::string ours = autostart_entry(Edition::Awake, "/usr/bin/borv-awake");
  std::string edited = ours;
  // 24 is the length of the text searched for, so the whole Exec value is replaced and the rest of
  // the entry, checksum included, stays as it was.
  edited.replace(edited.find("Exec=/usr/bin/borv-awake"), 24, "Exec=/usr/bin/borv-awake --now");
  struct Case {
    const char* name;
    std::string text;
    bool starts, ours;
  };
  // Only the untouched text is ours; even a missing last newline ends that. Hidden counts only in
  // the main group, and spaces around the equals sign do not matter.
  const Case cases[] = {
      {"ours", ours, true, true},
      {"an option added to Exec", edited, true, false},
      {"a line added after the checksum", ours + "X-Mine=1\n", true, false},
      {"the last newline taken away", ours.substr(0, ours.size() - 1), true, false},
      {"hand-written", "[Desktop Entry]\nType=Application\nExec=borv-awake\n", true, false},
      {"hidden", "[Desktop Entry]\nExec=borv-awake\nHidden=true\n", false, false},
      {"disabled in GNOME", "[Desktop Entry]\nExec=borv-awake\nX-GNOME-Autostart-enabled = false\n",
       false, false},
      {"Hidden in another group", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n",
       true, false},
  };
  for (const Case& c : cases) {
    const AutostartEntry entry = read_autostart_entry(c.text);
    EXPECT_EQ(entry.starts, c.starts) << c.name;
    EXPECT_EQ(entry.ours, c.ours) << c.name;
  }
}

TEST(Autostart, WrittenReadBackAndRemoved) {
  const tools::testing::TempFolder temp;
  // Neither of these two folders exists yet, so the first set(true) has to make both.
  const fs::path folder = temp / "config" / "autostart";  // made when first needed
  const Autostart awake(folder.string(), Edition::Awake, "/usr/bin/borv-awake");
  // Both editions share the folder, so turning one off must leave the other's file alone.
  const Autostart saver(folder.string(), Edition::Saver, "/usr/bin/borv-saver");
  ASSERT_TRUE(awake.available());
  EXPECT_FALSE(awake.on());

  EXPECT_EQ(awake.set(true), "");
  EXPECT_TRUE(awake.on());
  EXPECT_FALSE(saver.on());  // each edition has its own entry
  EXPECT_EQ(read(folder / "borv-awake.desktop"),
            autostart_entry(Edition::Awake, "/usr/bin/borv-awake"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  EXPECT_EQ(awake.set(true), "");  // again: nothing changes
  EXPECT_EQ(saver.set(true), "");
  EXPECT_EQ(awake.set(false), "");
  EXPECT_FALSE(awake.on());
  EXPECT_FALSE(fs::exists(folder / "borv-awake.desktop"));
  EXPECT_TRUE(saver.on());
  // Turning off what is already off succeeds, as turning on twice does above.
  EXPECT_EQ(awake.set(false), "");  // already gone
}

TEST(Autostart, TheUsersOwnEntryIsNeverRewrittenOrRemoved) {
  const tools::testing::TempFolder temp;
  const Autostart awake(temp.path().string(), Edition::Awake, "/usr/bin/borv-awake");
  const fs::path file = temp / "borv-awake.desktop";

  // Edited to carry an option: it starts the program, so turning on agrees with it, and turning
  // off is refused with the reason.
  std::string edited = autostart_entry(Edition::Awake, "/usr/bin/borv-awake");
  // The checksum is left as it was while Exec changes, which is what marks the entry as the
  // user's.
  edited.replace(edited.find("Exec=/usr/bin/borv-awake"), 24,
                 "Exec=/usr/bin/borv-awake --screen Samsung");
  write(file, edited);
  EXPECT_TRUE(awake.on());
  EXPECT_EQ(awake.set(true), "");
  // An empty answer means that the wish is met; any other text is the reason it was not. Here the
  // file must also come through unchanged.
  const std::string refused = awake.set(false);
  EXPECT_NE(refused.find("left your own " + file.string()), std::string::npos) << refused;
  EXPECT_EQ(read(file), edited);
  EXPECT_TRUE(awake.on());

  // Turned off by hand: turning on is refused, the file stays as the user left it.
  const std::string hidden = "[Desktop Entry]\nExec=borv-awake\nHidden=true\n";
  // The file is swapped under the same Autostart object, so on() has to look at it afresh on each
  // call.
  write(file, hidden);
  EXPECT_FALSE(awake.on());
  // The entry already keeps the program from starting, so turning off agrees with it and has
  // nothing to do.
  EXPECT_EQ(awake.set(false), "");
  EXPECT_NE(awake.set(true), "");
  EXPECT_EQ(read(file), hidden);
}

TEST(Autostart, AFolderThatCannotBeMadeIsSaid) {
  const tools::testing::TempFolder temp;
  write(temp / "file", "");
  // The parent is a regular file, so making the folder fails whatever rights the test runs with.
  const Autostart awake((temp / "file" / "autostart").string(), Edition::Awake, "/bin/x");
  const std::string problem = awake.set(true);
  EXPECT_NE(problem.find("couldn't make"), std::string::npos) << problem;
  EXPECT_FALSE(awake.on());
  // An empty folder is what autostart_folder gives when it finds no absolute path.
  EXPECT_FALSE(Autostart("", Edition::Awake, "/bin/x").available());
}

}  // namespace
}  // namespace linux_desktop
