// The film's pictures: cut and kept within a budget, yet drawing exactly what the whole pictures
// drew.

#include "main/film_pictures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "main/film.hpp"
#include "main/film_frame.hpp"
#include "pen/image.hpp"

namespace tools {
namespace {

using stage::PoseCode;
using stage::PropCode;
using stage::PropKind;
using stage::Sprite;

struct Frame {
  pen::Surface surface = pen::blank_surface(kFilmWidth, kFilmHeight, "film size");
  pen::Context cr = pen::context_for(surface.get(), "film size");

  void swap_red_blue() {
    cairo_surface_flush(surface.get());
    std::uint8_t* bytes = cairo_image_surface_get_data(surface.get());
    pen::swap_red_blue(bytes, bytes, std::size_t{4} * kFilmWidth * kFilmHeight);
    cairo_surface_mark_dirty(surface.get());
  }

  friend bool operator==(const Frame& a, const Frame& b) {
    cairo_surface_flush(a.surface.get());
    cairo_surface_flush(b.surface.get());
    return std::memcmp(cairo_image_surface_get_data(a.surface.get()),
                       cairo_image_surface_get_data(b.surface.get()),
                       std::size_t{4} * kFilmWidth * kFilmHeight) == 0;
  }
};

// The sprite drawn the plain way: the whole rendered picture, mirrored as a whole when needed,
// its anchor on the sprite's place.
void draw_whole(cairo_t* cr, const Sprite& sprite, double bear_height) {
  const pen::CairoImage plain(pictures::render(sprite.picture, film_render_size(bear_height)));
  std::optional<pen::CairoImage> flipped;
  if (sprite.scale_x < 0) flipped = plain.mirrored();
  const pen::CairoImage& image = flipped ? *flipped : plain;
  const stage::Box box = stage::box(sprite.picture);
  const double anchor_x = sprite.scale_x < 0 ? 1 - box.anchor_x : box.anchor_x;
  cairo_save(cr);
  cairo_translate(cr, sprite.x, kFilmHeight - sprite.y);
  if (sprite.angle != 0) cairo_rotate(cr, -sprite.angle * std::numbers::pi / 180);
  cairo_scale(cr, 0.5 * std::abs(sprite.scale_x), 0.5 * sprite.scale_y);
  cairo_translate(cr, -anchor_x * image.width(), -box.anchor_y * image.height());
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint_with_alpha(cr, sprite.alpha);
  cairo_restore(cr);
}

TEST(FilmPictures, CutPicturesDrawTheSamePixelsAsWholeOnes) {
  constexpr double kBearHeight = 180;
  const stage::BearPicture waving{.pose = PoseCode::Wave, .frame = 5};
  const std::vector<Sprite> sprites{
      {.x = 300.3, .y = 100.7, .picture = waving},
      {.x = 700.1, .y = 220.2, .scale_x = -0.93, .scale_y = 0.93, .alpha = 0.8, .picture = waving},
      {.x = 500.6,
       .y = 400.4,
       .scale_x = 1.07,
       .scale_y = 1.07,
       .angle = 23,
       .picture = PropKind::bubble(true)},
      {.x = 910.5,
       .y = 330.9,
       .scale_x = 0.37,
       .scale_y = 0.37,
       .angle = -140,
       .picture = PropKind(PropCode::Heart)},
      {.x = 1000.2,
       .y = 90.1,
       .scale_x = -1.2,
       .scale_y = 1.2,
       .picture = stage::BearPicture{.little = true, .pose = PoseCode::Dance, .frame = 9}},
  };
  Frame cut, whole;
  FilmPictures pictures(kBearHeight);
  draw_frame(cut.cr.get(), sprites, pictures, night::Sky::Day);
  draw_frame(whole.cr.get(), {}, pictures, night::Sky::Day);
  // The film draws with red and blue swapped; the plain drawing goes over the background turned
  // back, and is turned once more to compare.
  whole.swap_red_blue();
  for (const Sprite& sprite : sprites) draw_whole(whole.cr.get(), sprite, kBearHeight);
  whole.swap_red_blue();
  EXPECT_TRUE(cut == whole);
}

// The same film frames through pictures kept plainly, packed, and dropped at once.
TEST(FilmPictures, TheBudgetChangesWhatIsKeptButNotTheFrames) {
  Options options;
  options.size = 0.1;
  options.show = stage::Show::Tag;
  const double bear_height = options.size * kFilmHeight;
  struct Run {
    FilmPictures pictures;
    stage::Rng rng{kFilmSeed};
    stage::Stage stage;
    Frame frame;
    Run(double bear_height, std::size_t budget, const Options& options)
        : pictures(bear_height, budget), stage(film_stage(options, rng)) {}
    void draw() { draw_frame(frame.cr.get(), stage.sprites(), pictures, night::Sky::Day); }
  };
  constexpr int kFrames = 30;
  Run plain(bear_height, kFilmPictureBudget, options);
  for (int n = 0; n < kFrames; ++n) {
    plain.draw();
    plain.stage.step(plain.rng, kFrameSeconds);
  }
  // Room for a third of the plain pictures: they must be packed, which leaves room for them all.
  const std::size_t third = plain.pictures.bytes() / 3;
  Run reference(bear_height, kFilmPictureBudget, options), packed(bear_height, third, options),
      dropped(bear_height, 0, options);
  for (int n = 0; n < kFrames; ++n) {
    for (Run* run : {&reference, &packed, &dropped}) run->draw();
    ASSERT_TRUE(packed.frame == reference.frame) << "frame " << n;
    ASSERT_TRUE(dropped.frame == reference.frame) << "frame " << n;
    EXPECT_LE(packed.pictures.bytes(), third);
    EXPECT_LE(dropped.pictures.size(), 1u);
    for (Run* run : {&reference, &packed, &dropped}) run->stage.step(run->rng, kFrameSeconds);
  }
  EXPECT_EQ(reference.pictures.renders(), reference.pictures.size());
  EXPECT_EQ(packed.pictures.renders(), reference.pictures.renders()) << "packed, nothing dropped";
  EXPECT_GT(dropped.pictures.renders(), reference.pictures.renders());
}

// Pictures asked for ahead and rendered on another thread while the frames are drawn: each is
// rendered once, by whichever thread comes first, and the frames do not change.
TEST(FilmPictures, PicturesMadeAheadDrawTheSameFrames) {
  Options options;
  options.size = 0.1;
  options.show = stage::Show::Tag;
  const double bear_height = options.size * kFilmHeight;
  constexpr int kFrames = 40;
  struct Run {
    FilmPictures pictures;
    stage::Rng rng{kFilmSeed};
    stage::Stage stage;
    Frame frame;
    Run(double bear_height, const Options& options)
        : pictures(bear_height), stage(film_stage(options, rng)) {}
    void draw() { draw_frame(frame.cr.get(), stage.sprites(), pictures, night::Sky::Day); }
  };
  Run inline_only(bear_height, options), ahead(bear_height, options);
  std::atomic<int> wakes = 0;
  ahead.pictures.on_wanted([&] { ++wakes; });
  stage::Rng scout_rng = ahead.rng;
  stage::Stage scout = ahead.stage;
  for (int n = 0; n < kFrames; ++n) {
    for (const Sprite& sprite : scout.sprites()) ahead.pictures.want(sprite.picture);
    scout.step(scout_rng, kFrameSeconds);
  }
  EXPECT_GT(wakes.load(), 0);
  std::thread helper([&] {
    while (ahead.pictures.make_ahead()) {
    }
  });
  for (int n = 0; n < kFrames; ++n) {
    for (Run* run : {&inline_only, &ahead}) run->draw();
    ASSERT_TRUE(ahead.frame == inline_only.frame) << "frame " << n;
    for (Run* run : {&inline_only, &ahead}) run->stage.step(run->rng, kFrameSeconds);
  }
  helper.join();
  EXPECT_EQ(ahead.pictures.renders(), inline_only.pictures.renders());
  EXPECT_FALSE(ahead.pictures.make_ahead()) << "everything asked for was drawn";
}

// A target drawn over and over, repainted only around the sprites of the frame it held, holds
// the same pixels as a frame drawn whole each time: by day, and at night under the veil, with
// props turning and a stage fading in.
TEST(FilmFrame, RepaintingAroundTheLastSpritesDrawsWholeFrames) {
  struct Case {
    stage::Show show;
    night::Sky sky;
    int frames;
  };
  for (const Case c : {Case{stage::Show::Candy, night::Sky::Day, 120},
                       Case{stage::Show::Explore, night::Sky::Night, 120}}) {
    SCOPED_TRACE(static_cast<int>(c.show));
    Options options;
    options.size = 0.3;
    options.show = c.show;
    options.dark = c.sky != night::Sky::Day;
    stage::Rng rng{kFilmSeed};
    stage::Stage stage = film_stage(options, rng);
    FilmPictures pictures(options.size * kFilmHeight);
    Frame reused, whole;
    Drawn drawn;
    for (int n = 0; n < c.frames; ++n) {
      draw_frame(reused.cr.get(), stage.sprites(), pictures, c.sky, drawn);
      draw_frame(whole.cr.get(), stage.sprites(), pictures, c.sky);
      ASSERT_TRUE(reused == whole) << "frame " << n;
      EXPECT_EQ(drawn.areas.size(), stage.sprites().size());
      stage.step(rng, kFrameSeconds);
    }
  }
}

}  // namespace
}  // namespace tools
