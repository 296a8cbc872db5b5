/*
 * Parses text into a seed in one strict pass that must consume every character.
 */
#include "main/seed.hpp"

#include <charconv>
#include <cstring>

namespace tools {

std::optional<std::uint64_t> seed_from(const char* text) {
  if (!text || !*text) return std::nullopt;
  const char* end = text + std::strlen(text);
  std::uint64_t seed = 0;
  const auto [stop, error] = std::from_chars(text, end, seed);
  // "12x" parses as 12 without error; only `stop` reveals the leftover x.
  if (error != std::errc{} || stop != end) return std::nullopt;
  return seed;
}

}  // namespace tools
