#pragma once
// The seed of the application's shows, when a benchmark fixes it.

#include <cstdint>
#include <optional>

namespace tools {

// The seed written in `text` as a decimal number of at most 64 bits; nothing for a null, empty
// or other text.
std::optional<std::uint64_t> seed_from(const char* text);

}  // namespace tools
