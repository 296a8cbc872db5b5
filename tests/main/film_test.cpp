// The film: numbered frames, its stopping rules, Night Time, identical files, and its failures,
// down to a full disk.

#include "main/film.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "decode_png.hpp"
#include "main/film_pictures.hpp"
#include "main/pretend_screen.hpp"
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

// The names the first count frames should have: 3 gives 0000.png, 0001.png and 0002.png. Comparing
// the whole set with a folder's names catches a gap, an extra frame and a leftover temporary file
// alike.
std::set<std::string> numbered(int count) {
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) names.insert(fmt::format("{:04}.png", i));
  return names;
}

// Reads the bytes unchanged. A missing file gives an empty string, so two missing files would
// compare equal; the tests that compare frames check their counts or names as well.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

Options film_options(const fs::path& dir, std::optional<stage::Show> show, bool dark = false) {
  Options o;
  o.film = dir;
  o.show = show;
  o.dark = dark;
  return o;
}

TEST(Film, PicturesAreRenderedAtTwiceTheirDrawnSize) {
  struct Case {
    double bear_height;
    std::uint32_t bear_pixels;
  };
  // Bear pixels are twice the drawn height: 180 gives 360, and the largest size, 0.8 of 720 or
  // 576, gives 1152. Props scale with the height over 113, so the last case has a scale of 1.
  for (const Case c : {Case{180, 360}, Case{36, 72}, Case{0.8 * 720, 1152}, Case{113, 226}}) {
    const pictures::RenderSize size = film_render_size(c.bear_height);
    EXPECT_EQ(size.bear_pixels, c.bear_pixels) << c.bear_height;
    EXPECT_NEAR(size.prop_scale, c.bear_height / 113, 1e-6);
  }
}

TEST(Film, PretendWindowsAreDrawnWhereTheirOutlinesLie) {
  // The four numbers are left, top, width and height. The next test's sample points rely on them:
  // (1100, 600) falls inside 700 to 1160 by 390 to 660, and (300, 140) is 10 pixels below the back
  // window's top edge.
  EXPECT_EQ(pixels_of(kPretendWindows[0].outline), (PixelRect{700, 390, 460, 270}));
  EXPECT_EQ(pixels_of(kPretendWindows[1].outline), (PixelRect{120, 130, 500, 440}));
}

TEST(Film, AShowIsFilmedUntilItEndsInNumberedFrames) {
  const TempFolder temp;
  // Neither folder exists yet, so the film has to make both levels.
  const fs::path dir = temp / "borv" / "deeper";
  const auto ran = run_program({"--film", dir.string(), "--show", "borv"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const std::size_t count = names_in(dir).size();
  // The roar lasts 2.7 s: about 68 steps of 0.04 s, and the first frame comes before any step.
  EXPECT_GE(count, 68u);
  EXPECT_LE(count, 72u);
  EXPECT_EQ(names_in(dir), numbered(static_cast<int>(count)));
  EXPECT_EQ(ran.out, fmt::format("Filmed {} frames in {}\n", count, dir.string()));
  EXPECT_EQ(ran.err, "");
  for (int i : {0, static_cast<int>(count) - 1}) {
    const auto frame = decode_png_file(dir / fmt::format("{:04}.png", i));
    ASSERT_TRUE(frame.ok);
    EXPECT_TRUE(frame.rgba8);
    EXPECT_EQ(frame.width, 1280u);
    EXPECT_EQ(frame.height, 720u);
    EXPECT_EQ(frame.at(5, 5), (testing::Rgba{214, 222, 230, 255})) << "the pretend screen";
    EXPECT_EQ(frame.at(300, 140), (testing::Rgba{196, 204, 214, 255})) << "a title bar";
    EXPECT_EQ(frame.at(300, 400), (testing::Rgba{250, 250, 250, 255})) << "the back window";
    EXPECT_EQ(frame.at(1100, 600), (testing::Rgba{244, 244, 244, 255})) << "the front window";
  }
}

TEST(Film, WithoutAShowItIsAMinuteLong) {
  const TempFolder dir;
  Options o = film_options(dir.path(), std::nullopt);
  o.size = 0.05;  // small bears keep the test quick; the frames are as many
  const FilmResult result = run_film(o);
  EXPECT_EQ(result.error, std::nullopt);
  // 60 seconds at 0.04 s a frame.
  EXPECT_EQ(result.frames, 1500);
  EXPECT_EQ(names_in(dir.path()), numbered(1500));
}

TEST(Film, NightTimeIsBlackWithoutWindowsAndDarkensTheBears) {
  const TempFolder dir;
  const FilmResult result = run_film(film_options(dir.path(), stage::Show::Wave, true));
  ASSERT_EQ(result.error, std::nullopt);
  // Frame 40 comes after 40 steps of 0.04 s, 1.6 s into the wave, when the bear should be in view.
  const auto frame = decode_png_file(dir / "0040.png");
  ASSERT_TRUE(frame.ok);
  int lit = 0;
  for (std::uint32_t y = 0; y < frame.height; ++y) {
    for (std::uint32_t x = 0; x < frame.width; ++x) {
      const auto [r, g, b, a] = frame.at(x, y);
      EXPECT_EQ(a, 255);
      // The veil leaves at most 60 percent of any colour.
      ASSERT_LE(std::max({r, g, b}), 153) << x << "," << y;
      if (r + g + b > 0) ++lit;
    }
  }
  EXPECT_GT(lit, 2000) << "the bear is drawn";
  // A tenth of the frame is 92160 pixels. The front window alone covers 460 by 270, or 124200, so
  // one window that still showed through the veil would break this limit.
  EXPECT_LT(lit, 1280 * 720 / 10) << "no windows";
  EXPECT_EQ(frame.at(300, 400), (testing::Rgba{0, 0, 0, 255}));
}

TEST(Film, TheSameOptionsMakeTheSameFilesOnAnyNumberOfThreads) {
  const TempFolder temp;
  const fs::path one = temp / "one", two = temp / "two", three = temp / "three";
  const FilmResult a = run_film(film_options(one, stage::Show::Borv), 0);
  const FilmResult b = run_film(film_options(two, stage::Show::Borv), 2);
  const FilmResult c = run_film(film_options(three, stage::Show::Borv), 3);
  // The counts must agree before the loop, which uses the first film's count for all three
  // folders.
  ASSERT_EQ(a.frames, b.frames);
  ASSERT_EQ(a.frames, c.frames);
  for (int i = 0; i < a.frames; ++i) {
    const std::string name = fmt::format("{:04}.png", i);
    const std::string first = slurp(one / name);
    ASSERT_EQ(first, slurp(two / name)) << name;
    ASSERT_EQ(first, slurp(three / name)) << name;
  }
}

TEST(Film, AFolderThatCannotBeMadeIsNamedInTheMessage) {
  const TempFolder temp;
  std::ofstream(temp / "file") << "not a folder";
  // A link whose target doesn't exist: the film must report the link and not create what it points
  // to.
  fs::create_symlink("nowhere", temp / "link");
  struct Case {
    fs::path folder;
    std::string redirect;
    std::string err;
  };
  const std::string film = "borv-awake: couldn't write the film: ";
  // The message names the part of the path that is in the way, not the whole folder asked for.
  const std::vector<Case> cases = {
      {temp / "file" / "film", "", film + (temp / "file").string() + ": Not a directory\n"},
      {temp / "link" / "film", "",
       film + (temp / "link").string() + ": broken symbolic link to nowhere\n"},
      // A message that cannot be printed leaves the status it was reporting.
      {temp / "file", "2>/dev/full", ""},
      {temp / "file", "2>&-", ""},
  };
  for (const Case& c : cases) {
    if (!testing::can_redirect(c.redirect)) continue;
    SCOPED_TRACE(c.folder.string() + " " + c.redirect);
    const auto ran = run_program({"--film", c.folder.string(), "--show", "wave"}, c.redirect);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, c.err);
  }
  // symlink_status looks at the name itself, so even a broken link left there would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "nowhere"))) << "the link was not followed";
}

TEST(Film, AReportThatCannotBePrintedIsAFailure) {
  struct Case {
    std::string redirect;
    std::string err;
  };
  const std::string lost = "borv-awake: couldn't write to standard output: ";
  for (const Case& c : {Case{">/dev/full", lost + "No space left on device\n"},
                        Case{">&-", lost + "Bad file descriptor\n"}}) {
    if (!testing::can_redirect(c.redirect)) continue;
    SCOPED_TRACE(c.redirect);
    const TempFolder dir;
    // The film itself succeeds, so the status of 1 comes only from the report that couldn't be
    // written.
    const auto ran = run_program(
        {"--film", dir.path().string(), "--show", "wave", "--size", "0.05"}, c.redirect);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, c.err);
    EXPECT_TRUE(fs::exists(dir / "0000.png")) << "the film itself was made";
  }
}

TEST(Film, AFrameThatCannotBeWrittenStopsTheFilmKeepingTheFramesBefore) {
  // With workers, later frames may be under way when frame 3 fails; the outcome must be the same
  // as without them.
  for (unsigned workers : {0u, 2u}) {
    const TempFolder dir;
    // A file can't take the place of a folder, so this frame fails for any user and on any disk.
    fs::create_directories(dir / "0003.png");  // a folder where frame 3 should go
    const FilmResult result = run_film(film_options(dir.path(), stage::Show::Wave), workers);
    EXPECT_EQ(result.error, (dir / "0003.png").string() + ": Is a directory");
    EXPECT_EQ(result.frames, 3);
    EXPECT_EQ(names_in(dir.path()), numbered(4))
        << "frames 0 to 2 and the blocking folder, nothing after";
  }
}

// A pipe would hold the film up forever and a link would send the frame elsewhere: each is
// replaced by the frame itself.
TEST(Film, WhateverHasAFramesNameIsReplacedByTheFrame) {
  const TempFolder temp;
  const fs::path dir = temp / "film";
  fs::create_directories(dir);
  std::ofstream(temp / "elsewhere") << "keep";
  ASSERT_EQ(::mkfifo((dir / "0001.png").c_str(), 0666), 0);
  // This link's target exists and the next one's doesn't: writing through the first would change
  // elsewhere, and through the second would create nowhere. Both are checked at the end.
  fs::create_symlink(temp / "elsewhere", dir / "0002.png");
  fs::create_symlink(temp / "nowhere", dir / "0003.png");
  std::ofstream(dir / "0004.png") << "an older frame";
  const FilmResult result = run_film(film_options(dir, stage::Show::Wave), 2);
  ASSERT_EQ(result.error, std::nullopt);
  EXPECT_EQ(names_in(dir), numbered(result.frames));
  for (int i = 1; i <= 4; ++i) {
    const fs::path frame = dir / fmt::format("{:04}.png", i);
    // Without symlink_status a link to a regular file would pass as one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(frame))) << frame;
    EXPECT_TRUE(decode_png_file(frame).ok) << frame;
  }
  EXPECT_EQ(slurp(temp / "elsewhere"), "keep");
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "nowhere")));
}

// A frame appears under its name only when it is whole: a full disk stops the film at the frame
// that did not fit, and filming again over it keeps the older frames rather than cutting them.
TEST(Film, AFullDiskLeavesOnlyWholeFrames) {
  const SmallDisk disk(256);
  // Not every machine lets a test set up such a disk, so the test is skipped with the reason
  // given.
  if (disk.why_not()) GTEST_SKIP() << "no small disk to fill: " << *disk.why_not();
  const fs::path dir = disk / "film";

  const FilmResult first = run_film(film_options(dir, stage::Show::Wave), 2);
  // At least one whole frame has to fit, because the second half compares 0000.png before and
  // after.
  ASSERT_GT(first.frames, 0);
  // Numbering starts at 0, so the count of finished frames is also the number of the one that
  // failed: after 5 frames, 0005.png.
  const std::string stuck = (dir / fmt::format("{:04}.png", first.frames)).string();
  EXPECT_EQ(first.error, stuck + ": No space left on device");
  EXPECT_EQ(names_in(dir), numbered(first.frames)) << "no part of a frame is left";
  for (int i = 0; i < first.frames; ++i) {
    EXPECT_TRUE(decode_png_file(dir / fmt::format("{:04}.png", i)).ok) << i;
  }

  const std::string older = slurp(dir / "0000.png");
  // The disk is still full, so now the very first frame fails. The old 0000.png must survive,
  // which needs the new one to be written elsewhere before it takes the name.
  const auto again = run_program({"--film", dir.string(), "--show", "wave"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "borv-awake: couldn't write the film: " + (dir / "0000.png").string() +
                           ": No space left on device\n");
  EXPECT_EQ(slurp(dir / "0000.png"), older);
  EXPECT_EQ(names_in(dir), numbered(first.frames));
}

}  // namespace
}  // namespace tools
