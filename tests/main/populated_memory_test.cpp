// Memory handed out in populated blocks.

#include "main/populated_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tools {
namespace {

TEST(PopulatedArena, ServesSmallAndLargeRequestsAligned) {
  // Declared first so that it outlives the vectors, which give their memory back to it.
  PopulatedArena arena;
  std::pmr::vector<std::uint8_t> small(1000, 7, &arena);
  std::pmr::vector<std::uint64_t> aligned(3, 9, &arena);
  std::pmr::vector<std::uint8_t> large(std::size_t{40} << 20, 1, &arena);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.data()) % alignof(std::uint64_t), 0u);
  // Read after the 40 MiB request, so the earlier blocks must have kept their contents.
  EXPECT_EQ(small[999], 7);
  EXPECT_EQ(aligned[2], 9u);
  EXPECT_EQ(large.back(), 1);
}

}  // namespace
}  // namespace tools
