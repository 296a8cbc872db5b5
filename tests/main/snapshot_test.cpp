// The snapshot: the sheet and the icon, their sizes, the report, and a folder that cannot be made.

#include <gtest/gtest.h>

#include <fstream>

#include "decode_png.hpp"
#include "run_program.hpp"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::decode_png_file;
using testing::run_program;

TEST(Snapshot, DrawsTheSheetAndTheIcon) {
  const fs::path dir = fs::temp_directory_path() / "borv-snapshot" / "new" / "folder";
  fs::remove_all(dir.parent_path().parent_path());
  const auto ran = run_program({"--snapshot", dir.string(), "--film", "unused", "--status"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Drew 28 frames and sheet.png in " + dir.string() + "\n");
  EXPECT_FALSE(fs::exists("unused")) << "only the snapshot is made";
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2u);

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
  const fs::path file = fs::temp_directory_path() / "borv-snapshot-file";
  std::ofstream(file) << "not a folder";
  const auto ran = run_program({"--snapshot", (file / "out").string()});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "borv-awake: couldn't write the frames: Not a directory\n");
}

}  // namespace
}  // namespace tools
