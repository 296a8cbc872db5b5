// The visible top edges of windows on which a bear can stand.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "stage/ledge.hpp"

namespace stage {

// A table drives bear_ledges: each row gives windows from front to back and an area, and the
// returned ledges must match in content and order. An edge is first cut by the windows in front of
// it and by the area's sides, and the stretches left over become ledges if they are long enough
// and have room. PrintTo makes a failed row readable; it has to stay in Ledge's own namespace,
// where GoogleTest finds it by argument-dependent lookup.
void PrintTo(const Ledge& l, std::ostream* os) {
  *os << "{left " << l.left << ", top " << l.top << ", " << l.lo << ".." << l.hi << ", window "
      << l.window << "}";
}

namespace {

// The room above an edge that the smallest bear of a stage of scale 1 needs.
const double kRoom = kLedgeRoomUnits * kSmallestLedgeSize;
using testing::kScreen;

// y grows upwards, so a window's top is the larger number. Rows that give no area use the pretend
// screen.
struct Case {
  std::string name;
  std::vector<WindowRect> windows;  // front to back; fields: left, right, top, bottom, window
  std::vector<Ledge> expected;      // fields: left, top, lo, hi, window
  Area area = kScreen;
};

TEST(Ledges, Table) {
  // In the splitting row the front window spans heights 200 to 450 and so covers the edge at 400
  // from 300 to 500. What is left is 100..300 and 500..900, and both keep left 100. Centres decide
  // whether a window counts: -900..300 has its centre at -300, outside, while 1000..1560 has it at
  // exactly 1280.
  const std::vector<Case> cases = {
      {"no windows", {}, {}},
      {"windows behind do not cover the ones in front",
       {{100, 500, 400, 100, 1}, {50, 900, 600, 50, 2}},
       {{100, 400, 100, 500, 1}, {50, 600, 50, 900, 2}}},
      {"a front window in the middle splits the edge into two ledges",
       {{300, 500, 450, 200, 7}, {100, 900, 400, 50, 8}},
       {{300, 450, 300, 500, 7}, {100, 400, 100, 300, 8}, {100, 400, 500, 900, 8}}},
      {"a front window whose bottom touches the edge covers it",
       {{0, 400, 600, 400, 1}, {200, 800, 400, 100, 2}},
       {{0, 600, 0, 400, 1}, {200, 400, 400, 800, 2}}},
      {"a front window whose top touches the edge covers it",
       {{0, 400, 400, 200, 1}, {200, 800, 400, 100, 2}},
       {{0, 400, 0, 400, 1}, {200, 400, 400, 800, 2}}},
      {"a front window entirely above or below the edge does not cover it",
       {{0, 400, 600, 401, 1}, {0, 400, 399, 300, 2}, {200, 800, 400, 100, 3}},
       {{0, 600, 0, 400, 1}, {0, 399, 0, 400, 2}, {200, 400, 200, 800, 3}}},
      {"too little room above: no ledge, but it still covers the edges behind",
       {{0, 500, 660, 300, 1}, {100, 900, 500, 200, 2}},
       {{100, 500, 500, 900, 2}}},
      {"room exactly enough is kept, a little less is not",
       {{0, 300, 600, 100, 1}, {400, 800, 600.5, 100, 2}},
       {{0, 600, 0, 300, 1}},
       Area{0, 0, 1280, 600 + kRoom}},
      {"edges less than 40 points above the bottom give no ledge",
       {{0, 300, 139.5, 100, 1}, {400, 800, 140, 100, 2}},
       {{400, 140, 400, 800, 2}},
       Area{0, 100, 1280, 820}},
      {"a window centred off the area neither gives ledges nor covers",
       {{-900, 300, 500, 200, 1}, {100, 800, 400, 50, 2}, {1000, 2000, 300, 100, 3}},
       {{100, 400, 100, 800, 2}}},
      {"a window centred on the area's border counts",
       {{-400, 400, 300, 100, 1}, {1000, 1560, 500, 100, 2}},
       {{-400, 300, 0, 400, 1}, {1000, 500, 1000, 1280, 2}}},
      {"edges are cut at the area's sides, left stays the window's own",
       {{-100, 600, 400, 100, 1}, {900, 1500, 300, 100, 2}},
       {{-100, 400, 0, 600, 1}, {900, 300, 900, 1280, 2}}},
      {"a stretch of 48 points is dropped, one of 49 kept",
       {{148, 248, 500, 100, 1}, {100, 297, 400, 50, 2}},
       {{148, 500, 148, 248, 1}, {100, 400, 248, 297, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale is 1 because kRoom is worked out for that scale.
    EXPECT_EQ(bear_ledges(c.windows, c.area, 1), c.expected);
  }
}

}  // namespace
}  // namespace stage
