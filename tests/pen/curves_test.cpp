// Catmull-Rom curves checked by the text form of their paths.

#include "pen/curves.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pen {
namespace {

struct CurveCase {
  const char* name;
  std::vector<Point> points;
  bool closed;
  std::string text;
};

TEST(Curves, PassThroughEveryPointWithCatmullRomControls) {
  // Each control point lies a sixth of the way from the previous point to the next one, on either
  // side of its own point. At (10,0) between (0,0) and (10,10) that is 10 / 6 = 1.667 each way,
  // giving 8.333,-1.667 and 11.667,1.667. On a closed curve the first and last points are
  // neighbours.
  const std::vector<CurveCase> cases = {
      {"two points make a straight cubic", {{0, 0}, {6, 12}}, false, "M 0,0 C 1,2 5,10 6,12"},
      {"open ends are their own neighbours",
       {{0, 0}, {10, 0}, {10, 10}},
       false,
       "M 0,0 C 1.667,0 8.333,-1.667 10,0 C 11.667,1.667 10,8.333 10,10"},
      {"a closed square is a rounded loop through its corners",
       {{0, 0}, {12, 0}, {12, 12}, {0, 12}},
       true,
       "M 0,0 C 2,-2 10,-2 12,0 C 14,2 14,10 12,12 C 10,14 2,14 0,12 C -2,10 -2,2 0,0 Z"},
  };
  for (const CurveCase& c : cases) {
    const Path path = c.closed ? smooth_closed(c.points) : smooth_open(c.points);
    EXPECT_EQ(to_text(path), c.text) << c.name;
  }
}

TEST(CurvesDeath, TooFewPointsStop) {
  const std::vector<Point> two{{0, 0}, {1, 1}};
  // An open curve needs two points and a closed one three, so each call is one short.
  EXPECT_DEATH(smooth_open(std::span(two).first(1)), "curve points");
  EXPECT_DEATH(smooth_closed(two), "curve points");
}

}  // namespace
}  // namespace pen
