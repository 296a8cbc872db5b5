// The seed a benchmark may fix for the application's shows.

#include "main/seed.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tools {
namespace {

TEST(SeedFrom, TakesADecimalNumberAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> seed;
  };
  const Case cases[] = {
      {"11", 11},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615ull},
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"18446744073709551616", std::nullopt},  // one more than 64 bits hold
      {"-1", std::nullopt},
      {"12 ", std::nullopt},
      {"0x10", std::nullopt},
      {"seven", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(seed_from(c.text), c.seed);
  }
}

}  // namespace
}  // namespace tools
