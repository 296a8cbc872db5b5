// Looks: which pictures draw alike, and that those truly draw the same pixels.

#include "art/look.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "art/render.hpp"

namespace art {
namespace {

using stage::BearPicture;
using stage::Pose;
using stage::PoseCode;
using stage::Snack;

BearPicture bear(Pose pose, int level, int frame = 0, bool little = false) {
  return {little, pose, static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(frame)};
}

// Every picture the stage can ask for: each pose and snack, frame and level, for both bears.
std::vector<BearPicture> every_picture() {
  std::vector<Pose> poses;
  for (const stage::PoseInfo& info : stage::kPoses) {
    // Eating needs a snack to be a complete pose, so it is left out here and added below once for
    // the berry and once for each of the five candy colours.
    if (info.code != PoseCode::Eat) poses.emplace_back(info.code);
  }
  poses.push_back(Pose::eat(Snack::berry()));
  for (std::uint8_t colour = 0; colour < 5; ++colour)
    poses.push_back(Pose::eat(Snack::candy(colour)));
  // The order is pose, then frame, then level, then bear. The pixel test relies on it when it
  // takes the two ends of a group as its most different members.
  std::vector<BearPicture> all;
  for (const Pose& pose : poses) {
    for (int frame = 0; frame < stage::frames(pose.code); ++frame) {
      // Ten is the last level worth asking for, since the pose weight no longer changes above it.
      for (int level = 0; level <= 10; ++level) {
        for (bool little : {false, true}) all.push_back(bear(pose, level, frame, little));
      }
    }
  }
  return all;
}

// At level zero a pose has no weight, so Walk and Wave give one look whatever the frame, while Sit
// still differs by its dangling legs. Levels 10 and 11 both weigh 1 and match; levels 5 and 6
// weigh 0.5 and 0.648 and do not. A candy's colour counts only while the snack is drawn.
TEST(Look, PicturesThatDrawAlikeShareALook) {
  struct Case {
    BearPicture a, b;
    bool alike;
  };
  const Pose candy1 = Pose::eat(Snack::candy(1)), candy2 = Pose::eat(Snack::candy(2));
  for (const Case& c : std::vector<Case>{
           {bear(PoseCode::Walk, 0), bear(PoseCode::Wave, 0, 5), true},
           {bear(PoseCode::Walk, 0), bear(PoseCode::Cheer, 0, 9), true},
           {bear(PoseCode::Wave, 10, 3), bear(PoseCode::Wave, 11, 3), true},
           {bear(candy1, 0, 20), bear(candy2, 0, 20), true},  // no raised paw holds it
           {bear(candy1, 10, 20), bear(candy2, 10, 20), false},
           {bear(PoseCode::Walk, 0), bear(PoseCode::Walk, 0, 0, true), false},
           {bear(PoseCode::Walk, 10, 3), bear(PoseCode::Walk, 10, 4), false},
           {bear(PoseCode::Wave, 5, 3), bear(PoseCode::Wave, 6, 3), false},
           {bear(PoseCode::Walk, 0), bear(PoseCode::Sit, 0), false},
           {bear(PoseCode::Walk, 0), bear(PoseCode::Wiggle, 0), false},  // from behind
       }) {
    // Checks both directions: pairs marked alike must compare equal and the others must not. Level
    // and frame are cast to int because eight-bit values would print as characters.
    EXPECT_EQ(look_of(c.a) == look_of(c.b), c.alike)
        << static_cast<int>(c.a.pose.code) << "/" << int(c.a.level) << "/" << int(c.a.frame)
        << " and " << static_cast<int>(c.b.pose.code) << "/" << int(c.b.level) << "/"
        << int(c.b.frame);
  }
}

TEST(Look, EqualLooksDrawTheSamePixelsAndDigestsTellLooksApart) {
  // Grouping by digest alone lets the loop below catch collisions: if two different looks shared a
  // digest, they would land in one group and fail the comparison with its first member.
  std::map<std::uint64_t, std::vector<BearPicture>> by_digest;
  const std::vector<BearPicture> all = every_picture();
  for (const BearPicture& picture : all) by_digest[digest(look_of(picture))].push_back(picture);
  // A quarter of the pictures draw like another.
  EXPECT_LT(by_digest.size() * 4, all.size() * 3);
  // Counts only groups of two or more, because the size test comes first and short-circuits the
  // increment. So shared groups 0, 4, 8 and so on are drawn.
  std::size_t group = 0;
  for (const auto& [d, alike] : by_digest) {
    const Look look = look_of(alike.front());
    for (const BearPicture& picture : alike) ASSERT_EQ(look_of(picture), look) << d;
    // The first and the last of a group lie furthest apart in pose, frame and level; every
    // fourth group is drawn, which keeps the test quick.
    if (alike.size() > 1 && group++ % 4 == 0) {
      ASSERT_EQ(render(alike.front(), 40), render(alike.back(), 40)) << d;
    }
  }
}

TEST(Look, EveryValueChangesTheDigest) {
  // The base must have both arms and a snack, or the changes below would dereference an empty
  // optional or alter nothing. The left arm is therefore copied from the right, and the face is
  // set to one that differs from the later change to Roaring.
  Look base = look_of(bear(Pose::eat(Snack::candy(1)), 10, 20));
  ASSERT_TRUE(base.figure.right_arm && base.figure.held);
  base.figure.left_arm = base.figure.right_arm;
  base.figure.face = Expression::Chewing;
  base.figure.mouth = 0.5f;
  using Change = void (*)(Look&);
  const std::vector<Change> changes{
      [](Look& l) { l.little = !l.little; },
      [](Look& l) { l.back = !l.back; },
      [](Look& l) { l.arm_weight += 0.25f; },
      [](Look& l) { l.figure.left_arm.reset(); },
      [](Look& l) { l.figure.left_arm->elbow.x += 1; },
      [](Look& l) { l.figure.left_arm->elbow.y += 1; },
      [](Look& l) { l.figure.right_arm->paw.x += 1; },
      [](Look& l) { l.figure.right_arm->paw.y += 1; },
      [](Look& l) { l.figure.right_arm->pads += 0.5f; },
      [](Look& l) {
        // Both numbers are zero on purpose: the digest has to take in that the pair is present,
        // not just its values.
        l.figure.dangle = std::pair{0.0f, 0.0f};
      },
      [](Look& l) { l.figure.held = Snack::berry(); },
      [](Look& l) { l.figure.held = Snack::candy(2); },
      [](Look& l) { l.figure.held_scale += 0.5f; },
      [](Look& l) { l.figure.body_angle += 1; },
      [](Look& l) { l.figure.stretch += 0.1f; },
      [](Look& l) { l.figure.body_lift += 1; },
      [](Look& l) { l.figure.sway += 1; },
      [](Look& l) { l.figure.left_step += 1; },
      [](Look& l) { l.figure.right_step += 1; },
      [](Look& l) { l.figure.tilt += 1; },
      [](Look& l) { l.figure.look += 1; },
      [](Look& l) { l.figure.mouth += 0.25f; },
      [](Look& l) { l.figure.face = Expression::Roaring; },
  };
  // Each change is applied to a fresh copy of the base, so one field's effect cannot hide
  // another's. The index in a failure message counts from 0 down the list above.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    Look changed = base;
    changes[i](changed);
    EXPECT_NE(digest(changed), digest(base)) << "change " << i;
  }
  // 0.0f and −0.0f compare equal but differ in their bits. Looks that compare equal must share a
  // digest, so hashing the raw bits would split them.
  Look zero = base, minus_zero = base;
  zero.figure.tilt = 0.0f;
  minus_zero.figure.tilt = -0.0f;
  EXPECT_EQ(digest(zero), digest(minus_zero));
}

}  // namespace
}  // namespace art
