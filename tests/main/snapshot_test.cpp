// The snapshot: the sheet and the icon, their sizes, the report, a folder that cannot be made and
// a disk too small for the files.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "decode_png.hpp"
#include "main/snapshot.hpp"
#include "run_program.hpp"
#include "temp_folder.hpp"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::decode_png_file;
using testing::run_program;
using testing::SmallDisk;
using testing::names_in;
using testing::TempFolder;

TEST(Snapshot, DrawsTheSheetAndTheIcon) {
  const TempFolder temp;
  const fs::path dir = temp / "new" / "folder";
  const auto ran = run_program({"--snapshot", dir.string(), "--film", "unused", "--status"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Drew 28 frames and sheet.png in " + dir.string() + "\n");
  EXPECT_FALSE(fs::exists("unused")) << "only the snapshot is made";
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"icon.png", "sheet.png"}));

  const auto sheet = decode_png_file(dir / "sheet.png");
  ASSERT_TRUE(sheet.ok);
  EXPECT_TRUE(sheet.rgba8);
  EXPECT_EQ(sheet.width, 2324u);
  EXPECT_EQ(sheet.height, 1200u);
  EXPECT_EQ(sheet.at(0, 0), (testing::Rgba{246, 241, 232, 255}));

  const auto icon = decode_png_file(dir / "icon.png");
  ASSERT_TRUE(icon.ok);
  EXPECT_EQ(icon.width, 1024u);
  EXPECT_EQ(icon.height, 1024u);
  EXPECT_EQ(icon.at(50, 50)[3], 0) << "outside the rounded square";
  EXPECT_EQ(icon.at(110, 110)[3], 0) << "outside a rounded corner";
  EXPECT_EQ(icon.at(512, 150), (testing::Rgba{246, 226, 196, 255}));
  EXPECT_EQ(icon.at(512, 930)[3], 0) << "the bear is cut off at the square's edge";
}

// The build's icons: the Saver's drawing and both editions at an icon theme's small sizes, each the
// whole drawing shrunk, so its corner stays clear and its rounded square keeps its colour.
TEST(Snapshot, TheBuildIconsComeInEverySmallSize) {
  const TempFolder temp;
  ASSERT_FALSE(write_build_icons(temp.path()));
  std::set<std::string> expected{"saver-icon.png"};
  for (const char* edition : {"borv-awake", "borv-saver"}) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string name = std::string(edition) + "-" + std::to_string(size) + ".png";
      expected.insert(name);
      const auto icon = decode_png_file(temp / name);
      ASSERT_TRUE(icon.ok) << name;
      const auto n = static_cast<std::uint32_t>(size);
      EXPECT_EQ(icon.width, n) << name;
      EXPECT_EQ(icon.height, n) << name;
      EXPECT_EQ(icon.at(0, 0)[3], 0) << name << ": outside the rounded square";
      const testing::Rgba top = icon.at(n / 2, n * 150 / 1024);
      const int background = std::string(edition) == "borv-awake" ? 246 : 28;
      EXPECT_NEAR(top[0], background, 2) << name << ": the square's colour above the bear";
      EXPECT_EQ(top[3], 255) << name;
    }
  }
  EXPECT_EQ(names_in(temp.path()), expected);
}

TEST(Snapshot, AFolderInsideAFileIsReported) {
  const TempFolder temp;
  const fs::path file = temp / "file";
  std::ofstream(file) << "not a folder";
  const auto ran = run_program({"--snapshot", (file / "out").string()});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err,
            "borv-awake: couldn't write the frames: " + file.string() + ": Not a directory\n");
}

// The sheet is about 490 KB and the icon about 85 KB: the first disk cannot take the sheet, the
// second not the icon. Nothing is left under either name unless it is whole.
TEST(Snapshot, AFullDiskLeavesOnlyWholeFiles) {
  struct Case {
    int kilobytes;
    std::set<std::string> left;
    std::string failed;
  };
  for (const Case& c : {Case{256, {}, "sheet.png"}, Case{530, {"sheet.png"}, "icon.png"}}) {
    SCOPED_TRACE(c.kilobytes);
    const SmallDisk disk(c.kilobytes);
    if (disk.why_not()) GTEST_SKIP() << "no small disk to fill: " << *disk.why_not();
    const auto ran = run_program({"--snapshot", disk.path().string()});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "borv-awake: couldn't write the frames: " + (disk / c.failed).string() +
                           ": No space left on device\n");
    EXPECT_EQ(names_in(disk.path()), c.left);
    for (const std::string& name : c.left) EXPECT_TRUE(decode_png_file(disk / name).ok) << name;
  }
}

}  // namespace
}  // namespace tools
