// Silhouettes and arms: the shapes below the head.

#include "art/body.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "art/arms.hpp"

namespace art {
namespace {

// The points a smooth curve passes through, in order: its start and the end of every cubic but
// the one that closes a loop.
std::vector<Point> through(const Path& path) {
  std::vector<Point> out{path.points[0]};
  for (std::size_t i = 3; i < path.points.size(); i += 3) out.push_back(path.points[i]);
  if (path.verbs.back() == Verb::Close) out.pop_back();
  return out;
}

TEST(Body, StandingSilhouetteIsSymmetricUntilAnArmIsRaised) {
  const std::vector<Point> both_rest = through(body_outline(0, 0));
  ASSERT_EQ(both_rest.size(), 84u);
  // Point i of the loop mirrors point 84 − i (the top point 0 mirrors itself).
  for (std::size_t i = 1; i < 84; ++i) {
    EXPECT_NEAR(both_rest[i].x, 210 - both_rest[(84 - i) % 84].x, 1e-4) << i;
    EXPECT_EQ(both_rest[i].y, both_rest[(84 - i) % 84].y) << i;
  }

  const std::vector<Point> right_raised = through(body_outline(0, 1));
  for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ(right_raised[i], both_rest[i]) << i;
  for (std::size_t i = 15; i <= 24; ++i) {
    const Point p = right_raised[84 - i];
    EXPECT_NEAR(p.x, 210 - (58.4f - 5.5f * std::sqrt((p.y - 84.5f) / 37.7f)), 1e-4) << i;
  }
}

TEST(Body, SlimmingPullsInOnlyTheArmBulge) {
  const auto half = slimmed_body(0.5f);
  for (std::size_t i = 0; i < kBodyTable.size(); ++i) {
    if (i < 15 || i > 24) {
      EXPECT_EQ(half[i], kBodyTable[i]) << i;
    }
  }
  EXPECT_FLOAT_EQ(half[20].x, 51.3f + (58.4f - 5.5f * std::sqrt(13.9f / 37.7f) - 51.3f) * 0.5f);
}

TEST(Body, SeatedSilhouetteHasSeventyPoints) {
  EXPECT_EQ(through(seated_outline(0, 0)).size(), 70u);
  EXPECT_EQ(through(seated_outline(1, 0)).size(), 70u);
}

TEST(Arms, PosedArmRunsFromShoulderToPawMirroredOnTheLeft) {
  const Point s = shoulder(0);
  const Path right = posed_arm(Side::Right, s, {143, 119}, {121, 114}, 0);
  const Path left = posed_arm(Side::Left, s, {143, 119}, {121, 114}, 0);
  EXPECT_EQ(right.points.front(), (Point{145.5f, 108}));
  EXPECT_EQ(right.points.back(), (Point{121, 114}));
  EXPECT_EQ(left.points.front(), (Point{64.5f, 108}));
  EXPECT_EQ(left.points.back(), (Point{89, 114}));
  EXPECT_EQ(through(right).size(), 13u);
}

TEST(Arms, ShoulderSeamOnlyForArmsThatRise) {
  EXPECT_FLOAT_EQ(seam_width(shoulder(1), {166, 112}, {190, 112}, 1), 0);  // straight out
  EXPECT_FLOAT_EQ(seam_width(shoulder(1), {163, 86}, {172, 50}, 1), 8);    // straight up
  EXPECT_FLOAT_EQ(seam_width(shoulder(0.5f), {163, 86}, {172, 50}, 0.5f), 4);
}

}  // namespace
}  // namespace art
