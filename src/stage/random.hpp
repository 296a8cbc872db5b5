#pragma once
// The stage's random source: a 64-bit state word stepped by the published wyrand generator.
// Every random choice of a stage draws from one of these, owned by the caller and passed in by
// reference, so the same seed and the same calls always give the same choreography.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace stage {

struct Rng {
  std::uint64_t state = 0;

  // One raw draw: advances the state and returns 64 well-mixed bits.
  std::uint64_t draw();
  // A float in [0, 1) with 63 random bits; never returns 1.0.
  double unit();
  // An integer in [0, n) without modulo bias (multiply and reject); n must be above 0.
  std::uint64_t below(std::uint64_t n);
  // Bit 0 of one draw.
  bool coin();
  // Bit 31 of one draw (the top bit of its low 32 bits).
  bool coin32();

  // Shuffles in place: for i from 1 to n - 1, swaps element i with element below(i + 1).
  template <typename T>
  void shuffle(std::span<T> items) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      std::swap(items[i], items[static_cast<std::size_t>(below(i + 1))]);
    }
  }
};

}  // namespace stage
