#include "stage/random.hpp"

namespace stage {

namespace {
using u128 = unsigned __int128;
}

std::uint64_t Rng::draw() {
  state += 0x2d358dccaa6c78a5ULL;
  const u128 product = static_cast<u128>(state) * (state ^ 0x8bb84b93962eacc9ULL);
  return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

double Rng::unit() {
  for (;;) {
    // 2^-63 as an exact power of two, so the product is exact before rounding to double.
    const double u = static_cast<double>(draw() >> 1) * 0x1p-63;
    if (u < 1.0) return u;
  }
}

std::uint64_t Rng::below(std::uint64_t n) {
  u128 m = static_cast<u128>(draw()) * n;
  auto low = static_cast<std::uint64_t>(m);
  if (low < n) {
    const std::uint64_t t = (0 - n) % n;  // (2^64 - n) mod n
    while (low < t) {
      m = static_cast<u128>(draw()) * n;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<std::uint64_t>(m >> 64);
}

bool Rng::coin() { return (draw() & 1u) != 0; }

bool Rng::coin32() { return ((draw() >> 31) & 1u) != 0; }

}  // namespace stage
