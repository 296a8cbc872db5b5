// The sprites of a stage: shadows, turning, lifting, frames, levels and the drawing order.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "stage/stage.hpp"

namespace stage {
namespace {

using testing::stage_at;

// The tests set a stage's fields directly and read the list that sprites() builds from them,
// ordered from back to front. On a stage with one bear on the ground and nothing else, entry 0 is
// the shadow and entry 1 the bear. This helper must be given a sprite that shows a bear, and the
// reference it returns lives no longer than that sprite.
const BearPicture& bear_of(const Sprite& s) { return *s.picture.bear(); }

TEST(Sprites, ABearOnTheGroundHasItsShadowBehindIt) {
  Stage st = stage_at(600, 200);
  const auto sprites = st.sprites();
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].picture, Picture(PropKind(PropCode::Shadow)));
  EXPECT_EQ(bear_of(sprites[1]),
            (BearPicture{.little = false, .pose = PoseCode::Walk, .level = 10, .frame = 0}));

  // Standing on a ledge takes away the big bear's shadow alone, so adding the little bear adds two
  // sprites.
  st.ledge = Ledge{.left = 0, .top = 200, .lo = 0, .hi = 900, .window = 1};
  EXPECT_EQ(st.sprites().size(), 1u) << "no shadow on a ledge";
  st.little = Bear{.x = 700, .y = 200, .size = kLittleSize, .alpha = 1, .little = true};
  EXPECT_EQ(st.sprites().size(), 3u) << "the little bear always has one";

  // At alpha 0 neither a bear nor its shadow gives a sprite, so the list is empty rather than full
  // of invisible entries.
  st.big.alpha = 0;
  st.little.alpha = 0;
  EXPECT_TRUE(st.sprites().empty());
}

TEST(Sprites, TurningFacingAndLifting) {
  Stage st = stage_at(600, 200);
  st.big.size = 1.5;
  st.big.turn = 0.5;
  st.big.facing_left = true;
  // Half-way through a turn the bear is seen edge-on at 0.04 of its width. Facing left makes the
  // scale negative: -0.04 * 1.5 = -0.06.
  EXPECT_DOUBLE_EQ(st.sprites()[1].scale_x, -0.04 * 1.5);
  st.big.turn = 0;
  EXPECT_DOUBLE_EQ(st.sprites()[1].scale_x, -1.5);

  struct Case {
    double lift, scale, alpha;
  };
  // The bear's y includes its lift, so the shadow is drawn at y - lift, on the ground. At lift 40
  // it has 0.8 of the bear's size and half its alpha, here 1.2 and 0.25.
  for (const Case c : {Case{40, 0.8, 0.5}, Case{60, 0.76, 0.4}}) {
    st.big.lift = c.lift;
    st.big.alpha = 0.5;
    const Sprite shadow = st.sprites()[0];
    EXPECT_DOUBLE_EQ(shadow.y, 200 - c.lift);
    EXPECT_NEAR(shadow.scale_x, c.scale * 1.5, 1e-12);
    EXPECT_NEAR(shadow.alpha, c.alpha * 0.5, 1e-12);
  }
}

TEST(Sprites, FramesAndLevels) {
  struct Case {
    PoseCode pose;
    double clock;
    double level;
    int frame;
    int picture_level;
  };
  // Eat stays on its last frame, 47, however long the clock runs, while Walk starts again at 0
  // between 0.76 and 0.77 s. Levels are rounded to the nearest tenth with halves going up: 0.35
  // gives 4 but 0.349 gives 3.
  const std::vector<Case> cases = {
      {PoseCode::Eat, 2.6, 1, 47, 10},    {PoseCode::Eat, 9.0, 1, 47, 10},
      {PoseCode::Walk, 0.77, 1, 0, 10},   {PoseCode::Walk, 0.76, 0.35, 15, 4},
      {PoseCode::Hop, 0.5, 0.349, 0, 3},  {PoseCode::Wave, 0.4, 0, 12, 0},
      {PoseCode::Roar, 1.0, 0.05, 20, 1}, {PoseCode::Nuzzle, 1.3, 1, 23, 10},
  };
  for (const Case& c : cases) {
    Stage st = stage_at(600, 200);
    st.big.pose = c.pose;
    st.big.clock = c.clock;
    st.big.level = c.level;
    // A copy is needed: the list from sprites() is gone at the end of this statement, and a
    // reference into it would dangle.
    const BearPicture bear = bear_of(st.sprites()[1]);
    EXPECT_EQ(bear.frame, c.frame) << static_cast<int>(c.pose) << " at " << c.clock;
    EXPECT_EQ(bear.level, c.picture_level) << c.level;
  }
}

TEST(Sprites, DrawingOrderBackToFront) {
  Stage st = stage_at(600, 200);
  st.little = Bear{.x = 640, .y = 200, .size = kLittleSize, .alpha = 1, .little = true};
  st.fireflies = {Firefly{.x = 10, .y = 10, .phase = 0.5}};
  st.glow = 1;
  // With from and to equal, a prop stays at the given height whatever its age.
  const auto resting = [](PropKind kind, double y, std::uint32_t id, std::uint8_t layer) {
    return Prop{
        .from = {600, y}, .to = {600, y}, .scale = 1, .id = id, .kind = kind, .layer = layer};
  };
  // The list is deliberately out of drawing order. By height alone the berry at 260 would be
  // behind the bush at 230, and the bubble at 400 behind both; the berry's id and the bubble's
  // layer bring them forward.
  st.props = {
      resting(PropKind::bubble(false), 400, 0, 1),
      resting(PropKind::snack_of(Snack::berry()), 260, berry_id(0), 0),
      resting(PropCode::Bush, 230, kBushId, 0),
      resting(PropKind::snack_of(Snack::candy(2)), 200, candy_id(0), 0),
      resting(PropCode::Sprout, 500, 0, 0),
  };
  std::vector<Picture> order;
  for (const Sprite& s : st.sprites()) order.push_back(s.picture);
  const std::vector<Picture> expected = {
      PropKind(PropCode::Glow),
      PropKind(PropCode::Shadow),
      PropKind(PropCode::Shadow),
      PropKind(PropCode::Sprout),  // higher on the screen, further back
      PropKind(PropCode::Bush),
      PropKind::snack_of(Snack::berry()),  // just in front of its bush
      BearPicture{.little = false, .pose = PoseCode::Walk, .level = 10, .frame = 0},
      BearPicture{.little = true, .pose = PoseCode::Walk, .level = 10, .frame = 0},
      PropKind::snack_of(Snack::candy(2)),  // resting at the bears' feet, in front of them
      PropKind::bubble(false),
  };
  EXPECT_EQ(order, expected);

  // Shadows and the glow are PropKind pictures too, so they have to be gone along with the garden.
  st.fade = 0;
  for (const Sprite& s : st.sprites())
    EXPECT_FALSE(s.picture.prop()) << "props fade with the stage";
}

}  // namespace
}  // namespace stage
