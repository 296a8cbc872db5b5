// The film: numbered frames, its stopping rules, Night Time, identical files, and its failures.

#include "main/film.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "decode_png.hpp"
#include "main/film_pictures.hpp"
#include "main/pretend_screen.hpp"
#include "run_program.hpp"

namespace tools {
namespace {

namespace fs = std::filesystem;
using testing::decode_png_file;
using testing::run_program;

// A fresh, empty folder for one test.
fs::path fresh(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("borv-film-" + name);
  fs::remove_all(dir);
  return dir;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

std::set<std::string> numbered(int count) {
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) names.insert(fmt::format("{:04}.png", i));
  return names;
}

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
  for (const Case c : {Case{180, 360}, Case{36, 72}, Case{0.8 * 720, 1152}, Case{113, 226}}) {
    const pictures::RenderSize size = film_render_size(c.bear_height);
    EXPECT_EQ(size.bear_pixels, c.bear_pixels) << c.bear_height;
    EXPECT_NEAR(size.prop_scale, c.bear_height / 113, 1e-6);
  }
}

TEST(Film, PretendWindowsAreDrawnWhereTheirOutlinesLie) {
  EXPECT_EQ(pixels_of(kPretendWindows[0].outline), (PixelRect{700, 390, 460, 270}));
  EXPECT_EQ(pixels_of(kPretendWindows[1].outline), (PixelRect{120, 130, 500, 440}));
}

TEST(Film, AShowIsFilmedUntilItEndsInNumberedFrames) {
  const fs::path dir = fresh("borv") / "deeper";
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
  const fs::path dir = fresh("minute");
  Options o = film_options(dir, std::nullopt);
  o.size = 0.05;  // small bears keep the test quick; the frames are as many
  const FilmResult result = run_film(o);
  EXPECT_EQ(result.error, std::nullopt);
  EXPECT_EQ(result.frames, 1500);
  EXPECT_EQ(names_in(dir), numbered(1500));
}

TEST(Film, NightTimeIsBlackWithoutWindowsAndDarkensTheBears) {
  const fs::path dir = fresh("dark");
  const FilmResult result = run_film(film_options(dir, stage::Show::Wave, true));
  ASSERT_EQ(result.error, std::nullopt);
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
  EXPECT_LT(lit, 1280 * 720 / 10) << "no windows";
  EXPECT_EQ(frame.at(300, 400), (testing::Rgba{0, 0, 0, 255}));
}

TEST(Film, TheSameOptionsMakeTheSameFilesOnAnyNumberOfThreads) {
  const fs::path one = fresh("one"), two = fresh("two"), three = fresh("three");
  const FilmResult a = run_film(film_options(one, stage::Show::Borv), 0);
  const FilmResult b = run_film(film_options(two, stage::Show::Borv), 2);
  const FilmResult c = run_film(film_options(three, stage::Show::Borv), 3);
  ASSERT_EQ(a.frames, b.frames);
  ASSERT_EQ(a.frames, c.frames);
  for (int i = 0; i < a.frames; ++i) {
    const std::string name = fmt::format("{:04}.png", i);
    const std::string first = slurp(one / name);
    ASSERT_EQ(first, slurp(two / name)) << name;
    ASSERT_EQ(first, slurp(three / name)) << name;
  }
}

TEST(Film, AFolderThatCannotBeMadeIsReported) {
  const fs::path dir = fresh("blocked");
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "not a folder";
  const auto ran = run_program({"--film", (dir / "file" / "film").string(), "--show", "wave"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "borv-awake: couldn't write the film: Not a directory\n");
}

TEST(Film, AFrameThatCannotBeWrittenStopsTheFilmKeepingTheFramesBefore) {
  for (unsigned workers : {0u, 2u}) {
    const fs::path dir = fresh("frame3");
    fs::create_directories(dir / "0003.png");  // a folder where frame 3 should go
    const FilmResult result = run_film(film_options(dir, stage::Show::Wave), workers);
    EXPECT_EQ(result.error, std::optional<std::string>("Is a directory"));
    EXPECT_EQ(result.frames, 3);
    EXPECT_EQ(names_in(dir), numbered(4)) << "frames 0 to 2 and the blocking folder, nothing after";
  }
}

}  // namespace
}  // namespace tools
