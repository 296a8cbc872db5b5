// Pose values of a picture: level weighting, frame cycles and the timed poses.

#include "art/figure.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace art {
namespace {

using stage::BearPicture;
using stage::PoseCode;
using stage::Snack;

// The defaults ask for the big bear at level 10, where the pose weight reaches 1. Level and frame
// are narrowed to eight bits, so a value above 255 would wrap before `figure_of` saw it.
Figure at(PoseCode code, int frame, int level = 10, bool little = false) {
  return figure_of(
      {little, code, static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(frame)});
}

Figure eating(int frame) {
  return figure_of({false, stage::Pose::eat(Snack::berry()), 10, static_cast<std::uint8_t>(frame)});
}

// With t = level / 10 the weight is t²(3 − 2t): level 3 gives 0.09 · 2.4 = 0.216. Levels past 10
// stay at 1 and do not overshoot.
TEST(Figure, PoseWeightIsASmoothstepOfTheLevel) {
  EXPECT_FLOAT_EQ(pose_weight(0), 0);
  EXPECT_NEAR(pose_weight(3), 0.216f, 1e-6);
  EXPECT_FLOAT_EQ(pose_weight(5), 0.5f);
  EXPECT_FLOAT_EQ(pose_weight(10), 1);
  EXPECT_FLOAT_EQ(pose_weight(250), 1);
}

// Mouth, dangle, held snack and its scale are copied from the figure under test, so the comparison
// leaves them free and pins every other field to its default. The dangle is then checked by
// itself: sitting has one even at level zero, and no other pose does.
TEST(Figure, LevelZeroIsTheNeutralBearSaveMouthAndSeat) {
  for (std::size_t c = 0; c < stage::kPoseCount; ++c) {
    const auto code = static_cast<PoseCode>(c);
    for (int frame : {3, 10}) {
      const Figure f = at(code, frame, 0);
      Figure neutral;
      neutral.face = Expression::Calm;
      neutral.mouth = f.mouth;
      neutral.dangle = f.dangle;
      neutral.held = f.held;
      neutral.held_scale = f.held_scale;
      EXPECT_EQ(f, neutral) << "pose " << c << " frame " << frame;
      EXPECT_EQ(f.dangle.has_value(), code == PoseCode::Sit);
    }
  }
}

TEST(Figure, ExpressionShowsOnlyAboveLevelFour) {
  EXPECT_EQ(at(PoseCode::Hug, 0, 3).face, Expression::Calm);
  EXPECT_EQ(at(PoseCode::Hug, 0, 5).face, Expression::Content);
  EXPECT_EQ(at(PoseCode::Wave, 0, 5).face, Expression::Happy);
}

TEST(Figure, ArmsMoveFromRestTowardThePose) {
  const Figure half = at(PoseCode::Hop, 0, 5);  // k = 0.5
  // Stops here if an arm is missing, because the lines below dereference both.
  ASSERT_TRUE(half.left_arm && half.right_arm);
  EXPECT_EQ(half.right_arm->elbow, (Point{153, 102.5f}));
  EXPECT_EQ(half.right_arm->paw, (Point{146.5f, 82}));
  // The pads follow a smoothstep from 0.45 to 1: (0.5 − 0.45) / 0.55 ≈ 0.0909, and 0.0909² · (3 −
  // 0.1818) ≈ 0.0233.
  EXPECT_NEAR(half.right_arm->pads, 0.02329f, 1e-5);  // pads only grow in above k = 0.45
  EXPECT_FLOAT_EQ(half.left_step, 3);
  EXPECT_EQ(shoulder(0), (Point{145.5f, 108}));
  EXPECT_EQ(shoulder(1), (Point{141, 98}));
}

// Walk repeats every 16 frames, so 255 = 15 · 16 + 15 lands on frame 15. Hop looks the same at
// each frame tried.
TEST(Figure, FramesWrapWithinTheCycle) {
  EXPECT_EQ(at(PoseCode::Walk, 16), at(PoseCode::Walk, 0));
  EXPECT_EQ(at(PoseCode::Walk, 255), at(PoseCode::Walk, 15));
  EXPECT_NE(at(PoseCode::Walk, 4), at(PoseCode::Walk, 0));
  for (int frame : {1, 7, 200}) EXPECT_EQ(at(PoseCode::Hop, frame), at(PoseCode::Hop, 0));
}

TEST(Figure, EatingTakesThreeBites) {
  const Figure start = eating(0);
  EXPECT_EQ(start.held, Snack::berry());
  EXPECT_FLOAT_EQ(start.held_scale, 1);
  EXPECT_FLOAT_EQ(start.mouth, 0.5f);
  EXPECT_EQ(start.face, Expression::Calm);

  // The cycle has 48 frames, and 18 / 48 = 0.375. That is 0.005 from the bite's peak, and the bite
  // fades linearly over 0.07, which leaves 1 − 0.005 / 0.07 ≈ 0.929 of the mouth's opening and of
  // the paw's 16 units of travel.
  const Figure bite = eating(18);  // φ = 0.375, bite ≈ 0.93: paw at the mouth
  EXPECT_NEAR(bite.mouth, 0.55f * (1 - 0.005f / 0.07f), 1e-5);
  EXPECT_NEAR(bite.right_arm->paw.x, 140 - 16 * (1 - 0.005f / 0.07f), 1e-4);
  EXPECT_EQ(bite.face, Expression::Roaring);
  EXPECT_NEAR(bite.held_scale, 0.72f, 1e-5);

  EXPECT_EQ(eating(24).face, Expression::Chewing);
  EXPECT_FALSE(eating(32).held);  // the last bite finishes it
  EXPECT_EQ(eating(41).face, Expression::Chewing);
  EXPECT_EQ(eating(42).face, Expression::Content);
}

TEST(Figure, LittleAndBigBearsDiffer) {
  EXPECT_EQ(at(PoseCode::Cheer, 0, 10, false).right_arm->paw, (Point{187, 104}));
  EXPECT_EQ(at(PoseCode::Cheer, 0, 10, true).right_arm->paw, (Point{187, 88}));
  EXPECT_FLOAT_EQ(at(PoseCode::Nuzzle, 12, 10, false).stretch, -0.02f);
  EXPECT_FLOAT_EQ(at(PoseCode::Nuzzle, 12, 10, true).stretch, 0.09f);
}

TEST(Figure, RoarCrouchesThenRoarsWithFangs) {
  const Figure crouch = at(PoseCode::Roar, 6);  // φ = 0.15: wind-up only
  EXPECT_LT(crouch.stretch, 0);
  // The level is full here, so the calm face comes from the time within the roar, not from a low
  // weight.
  EXPECT_EQ(crouch.face, Expression::Calm);
  const Figure roar = at(PoseCode::Roar, 20);  // φ = 0.5: full roar
  EXPECT_EQ(roar.face, Expression::Roaring);
  EXPECT_GT(roar.mouth, 0.9f);
  EXPECT_FLOAT_EQ(roar.right_arm->pads, 1);
}

TEST(Figure, LeanPivotsAboutTheHips) {
  Figure f;
  f.body_angle = 25;
  f.stretch = 0.3f;
  const Point hip = lean_of(f).apply({105, 178});
  EXPECT_NEAR(hip.x, 105, 1e-4);
  EXPECT_NEAR(hip.y, 178, 1e-4);
  // The lift is added after the turn and the stretch, so its 4 units take the hip from 178 to
  // exactly 174; y grows downwards.
  f.body_lift = 4;
  EXPECT_NEAR(lean_of(f).apply({105, 178}).y, 174, 1e-4);
}

}  // namespace
}  // namespace art
