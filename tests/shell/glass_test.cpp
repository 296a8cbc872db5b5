// The glass on the fake desktop: layers per sprite, pictures rendered once per detail and cut to
// their pixels, the cache sweep, and the darkness layers.

#include "shell/glass.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/fake_platform.hpp"

namespace shell {
namespace {

constexpr Rect kFrame{100, 200, 1920, 1080};
// Pixels per unit for a bear 270 points tall on a 2× screen.
const double kCacheScale = 2 * 270.0 / 226;

stage::Sprite bear_at(double x, double y, double scale = 1, std::uint8_t frame = 0) {
  stage::Sprite s;
  s.x = x;
  s.y = y;
  s.scale_x = s.scale_y = scale;
  s.picture = stage::BearPicture{.frame = frame};
  return s;
}

stage::Sprite prop_at(double x, double y, stage::PropCode code) {
  stage::Sprite s;
  s.x = x;
  s.y = y;
  s.picture = stage::PropKind(code);
  return s;
}

class GlassTest : public ::testing::Test {
 protected:
  void TearDown() override {
    glass.reset();
    pictures.clear();
    parked.clear();
    for (const std::string& p : fake.problems) ADD_FAILURE() << p;
    EXPECT_EQ(fake.live_images(), 0u);
  }
  // The fake's record of the glass's i-th sprite layer (in order of making).
  const FakePlatform::Layer& sprite_layer(std::size_t i) {
    std::size_t seen = 0;
    for (const FakePlatform::Layer& l : fake.layers) {
      if (l.kind == LayerKind::Sprite && seen++ == i) return l;
    }
    throw std::out_of_range("no such sprite layer");
  }
  void draw(const std::vector<stage::Sprite>& sprites, double now = 1, double backing = 2,
            double cache_scale = kCacheScale) {
    glass->draw(sprites, pictures, parked, shelf, cache_scale, backing, now);
  }

  FakePlatform fake;
  PictureCache pictures, parked;
  pictures::Shelf shelf{std::size_t{16} << 20};
  std::optional<Glass> glass{std::in_place, fake, kFrame};
};

TEST_F(GlassTest, AHiddenWindowWithThreeClearLayers) {
  ASSERT_EQ(fake.overlays.size(), 1u);
  EXPECT_FALSE(fake.overlays[0].front);
  EXPECT_EQ(fake.overlays[0].frame, kFrame);
  ASSERT_EQ(fake.layers.size(), 3u);
  EXPECT_EQ(fake.layers[0].kind, LayerKind::Shade);
  EXPECT_EQ(fake.layers[1].kind, LayerKind::Stage);
  EXPECT_EQ(fake.layers[2].kind, LayerKind::Veil);
  glass->show(kFrame);
  EXPECT_TRUE(fake.overlays[0].front);
  for (const FakePlatform::Layer& l : fake.layers) EXPECT_EQ(l.frame, (Rect{0, 0, 1920, 1080}));
}

TEST_F(GlassTest, DetailFollowsTheSpritesHeight) {
  struct Case {
    double scale_y;
    std::uint8_t detail;
  };
  for (const Case& c :
       {Case{0.3, 1}, Case{0.55, 1}, Case{0.5500001, 2}, Case{1.15, 2}, Case{1.1500001, 3}}) {
    pictures.clear();
    draw({bear_at(500, 400, c.scale_y)});
    const stage::Picture picture = stage::BearPicture{};
    EXPECT_NE(pictures.find({picture, c.detail}), nullptr) << c.scale_y;
    EXPECT_EQ(pictures.size(), 1u) << c.scale_y;
    // The whole picture is rendered at detail × half the cache scale per unit: 250 units wide.
    const PictureCache::Entry& e = *pictures.find({picture, c.detail});
    const FakePlatform::Picture& image = fake.images.at(e.image.id() - 1);
    const double full_height = image.height / e.crop.height;
    EXPECT_NEAR(full_height, std::round(c.detail * kCacheScale * 0.5 * 226), 1e-6) << c.scale_y;
  }
}

TEST_F(GlassTest, ALayerPlacesThePicturesAnchorOnTheSprite) {
  stage::Sprite s = bear_at(700, 500);
  s.scale_x = -1;
  s.scale_y = 1.1;
  s.angle = 90;
  s.alpha = 0.25;
  draw({s});
  const FakePlatform::Layer& l = sprite_layer(0);
  const PictureCache::Entry& e = *pictures.find({stage::BearPicture{}, 2});
  EXPECT_EQ(l.contents, e.image.id());
  EXPECT_EQ(l.position, (Point{600, 300}));
  EXPECT_FLOAT_EQ(l.opacity, 0.25f);
  EXPECT_FALSE(l.hidden);
  // Points per unit: 270 ÷ 226. The bounds are the cut-out part of the 250 × 226 box...
  const double u = 270.0 / 226;
  EXPECT_NEAR(l.bounds.width, u * 250 * e.crop.width, 1e-9);
  EXPECT_NEAR(l.bounds.height, u * 226 * e.crop.height, 1e-9);
  // ...and the anchor, taken back to the whole picture, is between the feet.
  EXPECT_NEAR(e.crop.x + l.anchor.x * e.crop.width, 0.5, 1e-9);
  EXPECT_NEAR(e.crop.y + (1 - l.anchor.y) * e.crop.height, 217.0 / 226, 1e-9);
  // Mirrored, turned a quarter anticlockwise and stretched.
  EXPECT_NEAR(l.transform.a, 0, 1e-12);
  EXPECT_NEAR(l.transform.b, -1, 1e-12);
  EXPECT_NEAR(l.transform.c, -1.1, 1e-12);
  EXPECT_NEAR(l.transform.d, 0, 1e-12);
}

TEST_F(GlassTest, APictureTheDesktopHasNoRoomForIsLeftOutOfThatFrameOnly) {
  fake.images_to_refuse = 1;
  draw({bear_at(500, 400)}, 1);
  EXPECT_TRUE(sprite_layer(0).hidden);
  EXPECT_EQ(pictures.size(), 0u) << "nothing is cached for the refused image";
  draw({bear_at(500, 400)}, 1.02);
  EXPECT_FALSE(sprite_layer(0).hidden);
  ASSERT_EQ(fake.images.size(), 1u);
  EXPECT_EQ(sprite_layer(0).contents, 1u);
  EXPECT_EQ(fake.keeps, 1u) << "drawn once, and unpacked from the shelf the second time";
  EXPECT_TRUE(fake.problems.empty()) << fake.problems.front();
}

TEST_F(GlassTest, AFullyTransparentPictureIsOnePixel) {
  draw({prop_at(10, 10, stage::PropCode::Sparkle)}, 1, 2, 0);
  const PictureCache::Entry& e = *pictures.find({stage::PropKind(stage::PropCode::Sparkle), 2});
  const FakePlatform::Picture& image = fake.images.at(e.image.id() - 1);
  EXPECT_EQ(image.width, 1u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(e.crop.x, 0);
  EXPECT_EQ(e.crop.y, 0);
}

TEST_F(GlassTest, LayersStayHiddenForLaterFramesUntilTheGlassHides) {
  glass->show(kFrame);
  std::vector<stage::Sprite> five;
  for (int i = 0; i < 5; ++i) five.push_back(bear_at(300 + 100 * i, 400));
  draw(five);
  draw({five.begin(), five.begin() + 3}, 1.1);
  EXPECT_EQ(fake.live_layers(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(sprite_layer(i).hidden, i >= 3) << i;
  glass->hide();
  EXPECT_EQ(fake.live_layers(), 0u);
  EXPECT_FALSE(fake.overlays[0].front);
  EXPECT_EQ(glass->layer_count(), 0u);
}

TEST_F(GlassTest, ThePictureIsGivenToALayerOnlyWhenItChanges) {
  draw({bear_at(500, 400)}, 1);
  draw({bear_at(510, 400)}, 1.02);
  EXPECT_EQ(sprite_layer(0).contents_set, 1);
  EXPECT_EQ(sprite_layer(0).position, (Point{410, 200}));
  draw({bear_at(520, 400, 1, 1)}, 1.04);
  EXPECT_EQ(sprite_layer(0).contents_set, 2);
  EXPECT_EQ(fake.images.size(), 2u);
}

TEST_F(GlassTest, ANewBackingScaleResizesLayersOfTheSamePicture) {
  draw({bear_at(500, 400)}, 1, 2);
  const Size before = sprite_layer(0).bounds;
  draw({bear_at(500, 400)}, 1.02, 1);
  EXPECT_EQ(sprite_layer(0).bounds.width, 2 * before.width);
  EXPECT_EQ(sprite_layer(0).bounds.height, 2 * before.height);
  EXPECT_EQ(fake.images.size(), 1u);
}

TEST_F(GlassTest, SweepingLetsUnusedPicturesGo) {
  const stage::Sprite big = bear_at(500, 400, 1.5);    // detail 3
  const stage::Sprite small = bear_at(600, 400, 0.5);  // detail 1
  draw({big, small}, 10);
  const std::vector<std::uint8_t> big_pixels = fake.images.at(0).rgba;
  const std::vector<std::uint8_t> small_pixels = fake.images.at(1).rgba;
  draw({small}, 10.5);
  sweep(pictures, parked, 0, 10.89);
  EXPECT_EQ(pictures.size(), 2u);
  sweep(pictures, parked, 0, 10.9);
  EXPECT_EQ(pictures.size(), 1u);
  sweep(pictures, parked, 0, 13.15);
  EXPECT_EQ(pictures.size(), 1u);
  sweep(pictures, parked, 0, 13.25);
  EXPECT_EQ(pictures.size(), 0u);
  EXPECT_EQ(fake.live_images(), 0u);
  // Coming back, the picture is made again, from the shelf rather than rendered, to the same
  // pixels, and the layer that showed it takes the new image.
  draw({big, small}, 14);
  EXPECT_EQ(shelf.found(), 2u);
  EXPECT_EQ(fake.images.at(2).rgba, big_pixels);
  EXPECT_EQ(fake.images.at(3).rgba, small_pixels);
  EXPECT_EQ(sprite_layer(0).contents, pictures.find({big.picture, 3})->image.id());
  EXPECT_EQ(sprite_layer(1).contents, pictures.find({small.picture, 1})->image.id());

  pictures.get({big.picture, 3}, std::numeric_limits<double>::quiet_NaN(),
               [](auto&) { return PictureCache::Entry{}; });
  sweep(pictures, parked, 0, 14);
  EXPECT_EQ(pictures.find({big.picture, 3}), nullptr);
}

TEST_F(GlassTest, SweptImagesWaitParkedWithinTheirBudget) {
  const stage::Sprite one = bear_at(500, 400, 1, 0), two = bear_at(500, 400, 1, 1);
  draw({one}, 10);
  draw({two}, 11);
  const std::size_t bytes = pictures.find({one.picture, 2})->bytes;
  sweep(pictures, parked, bytes, 12.8);  // one is swept, two stays
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_EQ(parked.size(), 1u);
  EXPECT_EQ(fake.live_images(), 2u) << "a parked image lives on";
  // Shown again, the parked image itself comes back: nothing is unpacked or sent.
  draw({one}, 13);
  EXPECT_EQ(parked.size(), 0u);
  EXPECT_EQ(shelf.found(), 0u);
  EXPECT_EQ(fake.images.size(), 2u);
  EXPECT_EQ(sprite_layer(0).contents, ImageId{1});
  // Past the budget the least recently used parked image goes.
  sweep(pictures, parked, bytes, 16);  // both are stale now: two (used at 11) goes first
  EXPECT_EQ(pictures.size(), 0u);
  EXPECT_EQ(parked.size(), 1u);
  EXPECT_NE(parked.find({one.picture, 2}), nullptr);
  EXPECT_EQ(fake.live_images(), 1u);
}

TEST_F(GlassTest, PicturesRenderedOnceAreKeptForLaterRunsAndCheckedThere) {
  const stage::Sprite bear = bear_at(500, 400);
  const stage::Sprite shadow = prop_at(500, 400, stage::PropCode::Shadow);
  draw({bear, shadow}, 1);
  ASSERT_EQ(fake.kept.size(), 2u) << "each rendered picture is kept";
  const std::vector<std::uint8_t> bear_pixels = fake.images.at(0).rgba;
  const FakePlatform::Layer first = sprite_layer(0);
  glass.reset();
  pictures.clear();

  // A later run: a new glass, cache and shelf, the same kept pictures. Nothing is rendered or
  // kept again, and the bear looks and sits as before.
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> kept = fake.kept;
  const std::size_t keeps = fake.keeps;
  shelf = pictures::Shelf{std::size_t{16} << 20};
  glass.emplace(fake, kFrame);
  draw({bear, shadow}, 1);
  EXPECT_EQ(fake.keeps, keeps);
  EXPECT_EQ(fake.kept, kept);
  EXPECT_EQ(fake.images.at(2).rgba, bear_pixels);
  EXPECT_EQ(sprite_layer(2).bounds, first.bounds);
  EXPECT_EQ(sprite_layer(2).anchor, first.anchor);
  EXPECT_EQ(shelf.size(), 2u) << "what was read is shelved";

  // A damaged kept picture is rendered again and kept anew, to the same pixels.
  glass.reset();
  pictures.clear();
  shelf.clear();
  const std::string bear_name = kept.begin()->first;
  ASSERT_EQ(bear_name.rfind("bear-", 0), 0u);
  fake.kept[bear_name][fake.kept[bear_name].size() / 2] ^= 0x10;
  glass.emplace(fake, kFrame);
  draw({bear, shadow}, 1);
  EXPECT_EQ(fake.forgotten, 1u) << "the damaged file is dropped";
  EXPECT_EQ(fake.keeps, keeps + 1);
  EXPECT_EQ(fake.kept[bear_name], kept[bear_name]);
  EXPECT_EQ(fake.images.at(4).rgba, bear_pixels);
}

TEST_F(GlassTest, DarknessRaisesTheWindowAndShadesTheBears) {
  glass->darken(0.5);
  EXPECT_EQ(fake.overlays[0].level, WindowLevel::ScreenSaver);
  EXPECT_FLOAT_EQ(fake.layers[0].opacity, 0.5f);
  EXPECT_FLOAT_EQ(fake.layers[2].opacity, 0.2f);
  glass->darken(0);
  EXPECT_EQ(fake.overlays[0].level, WindowLevel::Floating);
  glass->darken(1);
  glass->hide();
  EXPECT_EQ(fake.overlays[0].level, WindowLevel::Floating);
  EXPECT_EQ(fake.layers[0].opacity, 0);
  EXPECT_EQ(fake.layers[2].opacity, 0);
}

}  // namespace
}  // namespace shell
