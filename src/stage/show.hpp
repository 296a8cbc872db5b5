#pragma once
// The show catalogue: the eleven shows a stage can play, with their command-line names and menu
// titles. The enum's values are the shows' codes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

enum class Show : std::uint8_t {
  Wave,
  Wiggle,
  Borv,
  Closer,
  Sit,
  WindowDance,
  Candy,
  Berries,
  LittleBear,
  Explore,
  Tag,
};

inline constexpr std::size_t kShowCount = 11;

struct ShowInfo {
  Show show;
  std::string_view name;        // as typed on the command line
  std::string_view menu_title;  // as shown in the "Show Me" menu
};

inline constexpr std::array<ShowInfo, kShowCount> kShows{{
    {.show = Show::Wave, .name = "wave", .menu_title = "Wave"},
    {.show = Show::Wiggle, .name = "wiggle", .menu_title = "Wiggle"},
    {.show = Show::Borv, .name = "borv", .menu_title = "Borv!"},
    {.show = Show::Closer, .name = "closer", .menu_title = "Come Closer"},
    {.show = Show::Sit, .name = "sit", .menu_title = "Sit on a Window"},
    {.show = Show::WindowDance, .name = "window-dance", .menu_title = "Dance on a Window"},
    {.show = Show::Candy, .name = "candy", .menu_title = "Candy"},
    {.show = Show::Berries, .name = "berries", .menu_title = "Berry Bush"},
    {.show = Show::LittleBear, .name = "little-bear", .menu_title = "Little Bear Visits"},
    {.show = Show::Explore, .name = "explore", .menu_title = "Explore Together"},
    {.show = Show::Tag, .name = "tag", .menu_title = "Play Tag"},
}};

static_assert(static_cast<std::size_t>(Show::Tag) + 1 == kShowCount);

// The show's code, 0 to 10.
constexpr std::uint8_t code(Show show) { return static_cast<std::uint8_t>(show); }
// The show's command-line name.
constexpr std::string_view name(Show show) { return kShows[code(show)].name; }
// The show whose name matches byte for byte, case-sensitively; none for anything else.
std::optional<Show> show_named(std::string_view text);
// The eleven names in catalogue order, joined by ", ".
std::string show_names();

}  // namespace stage
