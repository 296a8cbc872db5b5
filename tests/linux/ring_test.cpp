// The ring of shared memory's spans: taken in turn, given back oldest first.

#include "linux/ring.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace linux_desktop {
namespace {

TEST(Ring, TakesInTurnWrapsAndRefusesWhatDoesNotFitInOnePiece) {
  constexpr std::size_t kBack = SIZE_MAX;  // a step that gives back the oldest span
  struct Step {
    std::size_t take;
    std::optional<std::size_t> at = std::nullopt;
  };
  const std::vector<Step> steps{
      {4, 0},
      {4, 4},
      {3, std::nullopt},  // 2 left at the end, none at the start
      {kBack},
      {3, 0},             // [0, 4) back: wraps to the start
      {2, std::nullopt},  // 1 free between the newest and the oldest
      {1, 3},             // that one
      {kBack},
      {kBack},
      {6, 4},  // only [3, 4) taken: 6 left at the end
      {kBack},
      {kBack},
      {10, 0},  // all back: the whole ring
      {1, std::nullopt},
      {kBack},
      {11, std::nullopt},
      {0, std::nullopt},  // more than the ring, nothing
  };
  Ring ring(10);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    if (steps[i].take == kBack) {
      ring.give_back();
    } else {
      EXPECT_EQ(ring.take(steps[i].take), steps[i].at);
    }
  }
  EXPECT_EQ(ring.taken(), 0u);
}

}  // namespace
}  // namespace linux_desktop
