// The bear's right side is its left mirrored across the centre line.

#include "art/mirror.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace art {
namespace {

TEST(Mirror, ReflectsAcrossTheCentreLine) {
  const std::vector<Point> points{{60, 10}, {105, 20}, {150.5, 30}};
  EXPECT_EQ(mirrored(points), (std::vector<Point>{{150, 10}, {105, 20}, {59.5, 30}}));
  EXPECT_EQ(mirror({0, 7}), (Point{210, 7}));
}

}  // namespace
}  // namespace art
