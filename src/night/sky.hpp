#pragma once
// How dark the watched screens are: by day the bears play on the desktop; at Night the screen is
// black under them with fireflies about; at Deep night the bears only visit now and then.

#include <array>
#include <cstdint>
#include <string_view>

namespace night {

enum class Sky : std::uint8_t { Day, Night, Deep };

inline constexpr std::array<std::string_view, 3> kSkyNames{"Day", "Night", "Deep"};
static_assert(static_cast<std::size_t>(Sky::Deep) + 1 == kSkyNames.size());

// The sky's printed name: "Day", "Night" or "Deep".
constexpr std::string_view name(Sky sky) { return kSkyNames[static_cast<std::size_t>(sky)]; }

}  // namespace night
