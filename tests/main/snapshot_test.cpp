// The snapshot: the sheet and the icon, their sizes, the report, a folder that cannot be made and
// a disk too small for the files.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "decode_png.hpp"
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
