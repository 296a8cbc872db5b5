// Pictures drawn ahead: the order the stages will want them in, the drawer fed in that order on
// the fake desktop with its work held or done on the spot, and the stand-in rule at the glass.

#include "shell/ahead.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "pictures/pictures.hpp"
#include "shell/fake_platform.hpp"
#include "shell/glass.hpp"
#include "shell/upcoming.hpp"

namespace shell {
namespace {

using stage::PoseCode;

pictures::Key bear_key(stage::Pose pose, int level, int frame, std::uint8_t detail = 2) {
  return {
      stage::BearPicture{.pose = pose, .level = std::uint8_t(level), .frame = std::uint8_t(frame)},
      detail};
}

// A stage whose big bear holds `pose` at `level` (0 to 1), `clock` seconds into it, alone.
stage::Stage posed(stage::Pose pose, double level, double clock) {
  stage::Stage st;
  st.big.pose = st.big.next_pose = pose;
  st.big.level = level;
  st.big.clock = clock;
  st.little.present = false;
  return st;
}

TEST(Upcoming, RunsThePoseOnFromWhereItIsThenTheNextBeat) {
  struct Case {
    const char* what;
    stage::Pose pose;
    double level, clock;
    std::vector<pictures::Key> first;  // the first pictures wanted soon, in order
    std::size_t soon;                  // how many
  };
  const std::vector<Case> cases = {
      // Walk: 16 frames in 0.77 s, looping; 0.5 s in is frame 10, and all 16 are wanted.
      {"a loop goes round",
       PoseCode::Walk,
       1,
       0.5,
       {bear_key(PoseCode::Walk, 10, 10), bear_key(PoseCode::Walk, 10, 11)},
       16},
      // Roar runs once over 40 frames in 2 s: 1.5 s in is frame 30, and only ten are left.
      {"a pose run once stops at its end",
       PoseCode::Roar,
       1,
       1.5,
       {bear_key(PoseCode::Roar, 10, 30), bear_key(PoseCode::Roar, 10, 31)},
       10},
      // Eat has 48 frames: no more than a second and a half ahead.
      {"a long pose is cut short",
       PoseCode::Eat,
       1,
       0,
       {bear_key(stage::Pose::eat({}), 10, 0)},
       std::size_t(kFramesAhead)},
      // Easing in at level 4: the levels up to full at the first frame, then the frames.
      {"easing in",
       PoseCode::Wave,
       0.4,
       0,
       {bear_key(PoseCode::Wave, 4, 0), bear_key(PoseCode::Wave, 5, 0)},
       6 + 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage::Stage st = posed(c.pose, c.level, c.clock);
    st.script = {stage::Act{.seconds = 1}, stage::Act{.seconds = 2, .big = PoseCode::Sit}};
    std::vector<pictures::Key> soon, later;
    upcoming(st, soon, later);
    ASSERT_GE(soon.size(), c.first.size());
    EXPECT_EQ(std::vector(soon.begin(), soon.begin() + c.first.size()), c.first);
    EXPECT_EQ(soon.size(), c.soon);
    // The next Act's pose eases in from nothing at its first frame, then runs between its ease
    // in and its ease out: 1.3 of its 2 s, 18 of Sit's 24 frames in 1.8 s.
    ASSERT_EQ(later.size(), 10u + 18u);
    EXPECT_EQ(later[0], bear_key(PoseCode::Sit, 0, 0));
    EXPECT_EQ(later[9], bear_key(PoseCode::Sit, 9, 0));
    EXPECT_EQ(later[10], bear_key(PoseCode::Sit, 10, 0));
    EXPECT_EQ(later[11], bear_key(PoseCode::Sit, 10, 1));
  }
}

TEST(Upcoming, TheLittleBearAndTheDetailOfEachBearsSize) {
  stage::Stage st = posed(PoseCode::Walk, 1, 0);
  st.big.size = 1.2;  // drawn at detail 3
  st.little = stage::Bear{.size = stage::kLittleSize, .little = true};
  st.script = {stage::Move{.big = stage::Spot{0, 0, 0.5}, .little = stage::Spot{}}};
  std::vector<pictures::Key> soon, later;
  upcoming(st, soon, later);
  ASSERT_EQ(soon.size(), 32u);
  EXPECT_EQ(soon[0].detail, 3);
  EXPECT_EQ(soon[16].detail, 2);
  EXPECT_TRUE(soon[16].picture.bear()->little);
  EXPECT_TRUE(later.empty());  // the Move is the current beat; nothing follows it
}

// The keys of what `stages` show over `frames` steps of a sixtieth, each once, in the order
// first shown.
std::vector<pictures::Key> stepped(std::vector<stage::Stage>& stages, stage::Rng& rng, int frames) {
  std::vector<pictures::Key> shown;
  for (int i = 0; i < frames; ++i) {
    for (stage::Stage& st : stages) {
      st.step(rng, 1 / 60.0);
      for (const stage::Sprite& sprite : st.sprites()) {
        const pictures::Key key{sprite.picture, detail_for(sprite.scale_y)};
        if (std::find(shown.begin(), shown.end(), key) == shown.end()) shown.push_back(key);
      }
    }
  }
  return shown;
}

// Whether `key` is a step of an ease out of a pose some bear of `stages` shows in full, past its
// first step.
bool unsure(const std::vector<stage::Stage>& stages, const pictures::Key& key) {
  const stage::BearPicture* b = key.picture.bear();
  if (!b || b->level >= 9) return false;
  for (const stage::Stage& st : stages) {
    for (const stage::Bear* bear : {&st.big, &st.little}) {
      if (bear->present && bear->level >= 0.95 && bear->little == b->little &&
          bear->pose == b->pose) {
        return true;
      }
    }
  }
  return false;
}

// Playing the stages ahead foretells exactly what they then show, wherever in their shows they
// are, with the little bear's visit and props among it, but for the steps of an ease out whose
// held frame is not sure yet.
TEST(Rehearse, ForetellsWhatTheStagesShowNext) {
  const stage::Area area{0, 0, 1920, 1055};
  std::size_t withheld = 0;
  for (const stage::Show show : {stage::Show::Wave, stage::Show::LittleBear, stage::Show::Candy}) {
    for (const int into : {0, 150, 420, 900}) {
      SCOPED_TRACE(::testing::Message() << "show " << int(show) << ", frame " << into);
      stage::Rng rng{11};
      std::vector<stage::Stage> stages = {
          stage::Stage::create(area, stage::Lead::Yes, show, rng, 200),
          stage::Stage::create(area, stage::Lead::No, std::nullopt, rng, 150)};
      stepped(stages, rng, into);
      const std::vector<stage::Stage> before = stages;
      std::vector<pictures::Key> foretold;
      rehearse(stages, rng, 90, 1 / 60.0, foretold);
      EXPECT_GT(foretold.size(), 2u);
      std::vector<pictures::Key> shown = stepped(stages, rng, 90);
      withheld += std::erase_if(shown, [&](const pictures::Key& k) { return unsure(before, k); });
      EXPECT_EQ(foretold, shown);
    }
  }
  EXPECT_GT(withheld, 0u);  // some bear eased out of its pose in those seconds
}

// A bear easing out of an Act's pose holds the frame it reached, which depends on the length
// of the frames till then: the rehearsal asks only for the first step, at the frame it sees;
// once the ease has begun, the bear's own rule asks for the rest at the frame it holds.
TEST(Rehearse, ABearEasingOutIsAskedTheRestOnceTheFrameItHoldsIsKnown) {
  stage::Stage st = posed(PoseCode::Wave, 1, 0.2);
  st.area = {0, 0, 1920, 1055};
  st.script = {stage::Act{.seconds = 1, .big = PoseCode::Wave}};
  st.beat_time = 0.55;
  std::vector<stage::Stage> stages = {st};
  std::vector<pictures::Key> foretold;
  rehearse(stages, stage::Rng{1}, 36, 1 / 60.0, foretold);
  std::vector<pictures::Key> easing;
  std::copy_if(
      foretold.begin(), foretold.end(), std::back_inserter(easing),
      [](const pictures::Key& k) { return k.picture.bear() && k.picture.bear()->level < 10; });
  ASSERT_EQ(easing.size(), 1u);
  const int held = easing[0].picture.bear()->frame;
  EXPECT_EQ(easing[0], bear_key(PoseCode::Wave, 9, held));

  stage::Rng rng{1};
  while (stages[0].big.level > 0.9) stages[0].step(rng, 1 / 60.0);
  std::vector<pictures::Key> soon, later;
  upcoming(stages[0], soon, later);
  std::vector<pictures::Key> rest;
  for (int l = 8; l >= 0; --l) rest.push_back(bear_key(PoseCode::Wave, l, held));
  EXPECT_EQ(soon, rest);
}

// In an Act a pose's frames run only until it eases out: no more of them are asked for.
TEST(Upcoming, AnActsPoseRunsOnlyUntilItEasesOut) {
  // Wave: 24 frames in 0.8 s. At 0.5 s of a 1.2 s Act, 0.35 s of its cycle are left: 0.2 s in,
  // frames 6 to 16.
  stage::Stage st = posed(PoseCode::Wave, 1, 0.2);
  st.script = {stage::Act{.seconds = 1.2, .big = PoseCode::Wave}};
  st.beat_time = 0.5;
  std::vector<pictures::Key> soon, later;
  upcoming(st, soon, later);
  ASSERT_EQ(soon.size(), 11u);
  EXPECT_EQ(soon.front(), bear_key(PoseCode::Wave, 10, 6));
  EXPECT_EQ(soon.back(), bear_key(PoseCode::Wave, 10, 16));
}

constexpr double kScale = 0.2;  // pixels per unit: small pictures render quickly

// A desktop that works aside, from the start.
struct AsideFake : FakePlatform {
  AsideFake() { aside = true; }
};

class AheadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    pictures.clear();
    parked.clear();
    for (const std::string& p : fake.problems) ADD_FAILURE() << p;
  }
  void want(const std::vector<pictures::Key>& keys, double now = 1) {
    ahead.want(keys, pictures, parked, shelf, kScale, now);
  }
  static pictures::Cut drawn(const pictures::Key& key) {
    return pictures::cut(pictures::render(key.picture, render_size(key.detail, kScale)));
  }

  AsideFake fake;
  PictureCache pictures, parked;
  pictures::Shelf shelf{1 << 20};
  Ahead ahead{fake, Missing::RenderNow};
  const pictures::Key a = bear_key(PoseCode::Walk, 10, 0), b = bear_key(PoseCode::Walk, 10, 1),
                      c = bear_key(PoseCode::Walk, 10, 2);
};

TEST_F(AheadTest, DrawsOneAtATimeInTheOrderLastWanted) {
  fake.hold_aside = true;
  want({a, b, c});
  EXPECT_EQ(fake.aside_held(), 1u);  // one picture at a time
  EXPECT_TRUE(ahead.drawing());
  EXPECT_EQ(ahead.queued(), 2u);
  want({c, b});  // the next tick wants c first; a is on its way already
  fake.finish_aside(1);
  EXPECT_EQ(ahead.ready(), 1u);
  EXPECT_EQ(fake.aside_held(), 1u);
  fake.finish_aside(1);
  EXPECT_TRUE(ahead.take(c).has_value());  // c came second, before b
  EXPECT_FALSE(ahead.take(b).has_value());
  fake.finish_aside();
  // What was drawn aside is what the glass would have drawn itself.
  const std::optional<pictures::Cut> cut = ahead.take(a);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->pixels.rgba, drawn(a).pixels.rgba);
  EXPECT_EQ(cut->crop, drawn(a).crop);
  EXPECT_FALSE(ahead.take(a).has_value());  // taken once
  EXPECT_TRUE(ahead.take(b).has_value());
}

TEST_F(AheadTest, LeavesWhatIsAtHandAndReadsKeptPicturesBackAFewATick) {
  // a is shown already, b is shelved; c and more than a call reads were kept by an earlier run.
  pictures.get(a, 1, [](const pictures::Key&) { return PictureCache::Entry{}; });
  shelf.put(b, drawn(b), 1);
  std::vector<pictures::Key> keys{a, b, c};
  for (int f = 3; f < 3 + kKeptReadsPerCall + 2; ++f)
    keys.push_back(bear_key(PoseCode::Walk, 10, f));
  for (std::size_t i = 2; i < keys.size(); ++i) {
    pictures::Shelf other(1 << 20);
    const auto bytes = other.put(keys[i], drawn(keys[i]), 0);
    fake.kept[pictures::kept_name(keys[i].picture, render_size(2, kScale))].assign(bytes.begin(),
                                                                                   bytes.end());
  }
  fake.hold_aside = true;
  want(keys);
  EXPECT_EQ(fake.aside_held(), 0u);  // nothing to draw
  EXPECT_EQ(shelf.size(), 1u + kKeptReadsPerCall);
  EXPECT_TRUE(shelf.holds(c));
  for (int tick = 0; tick < 3; ++tick) want(keys);
  EXPECT_EQ(shelf.size(), keys.size() - 1);
  EXPECT_EQ(fake.aside_held(), 0u);
}

TEST_F(AheadTest, ShelvesAndKeepsWhatIsNoLongerWanted) {
  want({a});  // drawn on the spot
  EXPECT_EQ(ahead.ready(), 1u);
  EXPECT_EQ(fake.keeps, 0u);
  want({b});
  EXPECT_TRUE(shelf.holds(a));
  EXPECT_EQ(fake.keeps, 1u);
  EXPECT_TRUE(fake.kept.contains(pictures::kept_name(a.picture, render_size(2, kScale))));
  EXPECT_TRUE(ahead.take(b).has_value());
}

TEST_F(AheadTest, AJobFinishingAfterAClearIsDropped) {
  fake.hold_aside = true;
  want({a, b});
  ahead.clear();  // the screen changed size
  fake.finish_aside();
  EXPECT_EQ(ahead.ready(), 0u);
  EXPECT_FALSE(ahead.drawing());
  EXPECT_EQ(fake.aside_held(), 0u);  // and it started nothing more
}

TEST_F(AheadTest, NothingIsAskedAheadOfAPlatformThatWouldDoItOnTheSpot) {
  fake.aside = false;
  Ahead inline_ahead(fake, Missing::StandIn);
  inline_ahead.want(std::vector{a, b}, pictures, parked, shelf, kScale, 1);
  EXPECT_EQ(fake.aside_run, 0u);
  EXPECT_FALSE(inline_ahead.stand_in(a));
}

// The glass with a drawer whose work is held: frame 0 of the walk is at hand, frame 1 is wanted
// and on its way.
class StandInTest : public AheadTest, public ::testing::WithParamInterface<Missing> {
 protected:
  StandInTest() : glass(std::in_place, fake, Rect{0, 0, 1920, 1080}), drawer(fake, GetParam()) {}
  void TearDown() override {
    glass.reset();
    AheadTest::TearDown();
  }
  stage::Sprite walking(int frame) {
    return {.x = 500, .y = 300, .picture = stage::BearPicture{.frame = std::uint8_t(frame)}};
  }
  void frame(int picture_frame, double now) {
    const std::vector<stage::Sprite> sprites{walking(picture_frame)};
    glass->draw(sprites, pictures, parked, shelf, kScale, 1, now, &drawer);
    drawer.want(std::vector{a, b}, pictures, parked, shelf, kScale, now);
  }
  ImageId shown() const { return fake.layers.back().contents; }

  std::optional<Glass> glass;
  Ahead drawer;
};

TEST_P(StandInTest, AMissingPictureWaitsAtMostThreeFrames) {
  fake.hold_aside = true;
  frame(0, 1);  // frame 0 rendered on the spot: nothing was known ahead
  const ImageId first = shown();
  ASSERT_TRUE(pictures.find(a));
  ASSERT_EQ(fake.aside_held(), 1u);  // b is being drawn
  const bool stands_in = GetParam() == Missing::StandIn;
  for (int i = 0; i < 3; ++i) {
    frame(1, 1 + (i + 1) / 60.0);
    EXPECT_EQ(pictures.find(b) == nullptr, stands_in);
    EXPECT_EQ(shown() == first, stands_in);
  }
  frame(1, 1 + 4 / 60.0);  // the fourth frame draws it itself
  EXPECT_TRUE(pictures.find(b));
  EXPECT_NE(shown(), first);
}

TEST_P(StandInTest, APictureDrawnInTimeIsShownAsDrawn) {
  fake.hold_aside = true;
  frame(0, 1);
  frame(1, 1 + 1 / 60.0);
  fake.finish_aside();
  const std::size_t images = fake.images.size();
  frame(1, 1 + 2 / 60.0);
  ASSERT_TRUE(pictures.find(b));
  EXPECT_EQ(fake.images.size(), images + (GetParam() == Missing::StandIn ? 1u : 0u));
  const FakePlatform::Picture& image = fake.images.at(shown() - 1);
  EXPECT_EQ(image.rgba, drawn(b).pixels.rgba);
}

INSTANTIATE_TEST_SUITE_P(BothWays, StandInTest,
                         ::testing::Values(Missing::RenderNow, Missing::StandIn));

// The shell on a desktop that works aside, on the spot: the bears show the very pictures they
// show without it, frame by frame, and fewer are drawn inside a frame.
class AheadShellTest : public testing::ShellTest {
 protected:
  // The pixels of every shown sprite layer, each frame for `frames` frames.
  std::vector<std::vector<std::vector<std::uint8_t>>> film(int frames) {
    options.now = true;
    start(3);
    std::vector<std::vector<std::vector<std::uint8_t>>> shown;
    for (int i = 0; i < frames; ++i) {
      run(1 / 60.0);
      std::vector<std::vector<std::uint8_t>> layers;
      for (const FakePlatform::Layer& l : fake.layers) {
        if (l.kind == LayerKind::Sprite && !l.hidden && !l.removed && l.contents) {
          layers.push_back(fake.images.at(l.contents - 1).rgba);
        }
      }
      shown.push_back(std::move(layers));
    }
    return shown;
  }
};

TEST_F(AheadShellTest, TheBearsLookTheSameWithPicturesDrawnAhead) {
  const auto plain = film(240);
  const std::size_t aside_before = fake.aside_run;
  shell.reset();
  FakePlatform& f = fake;
  f = FakePlatform();
  f.desktop.screens = {testing::lg_tv()};
  f.desktop.pointer = testing::kOnTv;
  f.aside = true;
  const auto ahead = film(240);
  EXPECT_EQ(aside_before, 0u);
  EXPECT_GT(fake.aside_run, 0u);
  EXPECT_EQ(plain, ahead);
}

// Pictures drawn ahead come before their frames: over a minute of shows with the drawing aside
// done on the spot, hardly any picture is left to be drawn inside a frame.
TEST_F(AheadShellTest, HardlyAnyPictureIsDrawnInsideAFrame) {
  fake.aside = true;
  film(3600);
  // Every picture drawn is kept once; those drawn aside were counted as they were drawn.
  const std::size_t inside = fake.keeps - fake.aside_run;
  EXPECT_GT(fake.aside_run, 100u);
  EXPECT_LE(inside, fake.keeps / 50);
}

}  // namespace
}  // namespace shell
