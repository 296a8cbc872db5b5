#pragma once
// The status item's menu: its model, the ids of the items that change later, the settings it
// keeps, and the target that turns the six menu actions into queued commands.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command.hpp"
#include "shell/platform.hpp"

namespace shell {

// The settings keys.
inline constexpr std::string_view kNightAfterMinutesKey = "nightAfterMinutes";
inline constexpr std::string_view kIdleBearsKey = "idleBears";
// "excludedDisplay.{number}".
std::string excluded_display_key(std::uint32_t number);
// Whether display `number` is watched in the Saver edition: not stored as excluded.
bool included(Platform& platform, std::uint32_t number);

// The ids of the items the shell changes after building the menu.
enum MenuIds : MenuItemId {
  kScreenItem = 1,  // "Looking for the screen…", later the watched screen or "Displays"
  kIdleItem,        // "Bears on Idle Displays After …" (Saver edition)
  kPauseItem,
  kLoginItem,   // "Start at Login", where the desktop offers it
  kNightItem5,  // the four Night Time choices, in menu order
  kNightItem10,
  kNightItem20,
  kNightItemNever,
};
inline constexpr std::array<MenuItemId, 4> kNightItems{kNightItem5, kNightItem10, kNightItem20,
                                                       kNightItemNever};
inline constexpr std::array<std::uint32_t, 4> kNightItemMinutes{5, 10, 20, 0};

// The idle time in words: "1 minute", "{} minutes" for other whole minutes, else "{} seconds".
std::string describe_secs(double seconds);

// What the desktop offers beyond the fixed items.
struct MenuFeatures {
  bool updater = false;      // "Check for Updates…"
  bool login_start = false;  // "Start at Login"
};

// A number in its shortest decimal form that reads back as the same double: fixed ("3840",
// "1440.5") or scientific ("1e+05"), whichever is shorter, fixed on a tie.
std::string shortest_decimal(double value);

// The whole menu, as built before any check mark is set.
std::vector<MenuItem> menu_model(Edition edition, double idle_seconds, MenuFeatures features);

// Builds the menu on the status item (and sets the status item's title).
void build_menu_bar(Platform& platform, Edition edition, double idle_seconds,
                    MenuActions& target);

// Receives the menu actions and queues their commands; Pause also flips its check mark. "Start at
// Login" is the system's state, not the application's: it is set at once and its check mark
// follows what the system then reports, read again each time the menu opens.
class MenuTarget : public MenuActions {
 public:
  MenuTarget(Platform& platform, CommandQueue& queue) : platform_(platform), queue_(queue) {}
  void choose(MenuAction action, std::int64_t tag, MenuItemId sender) override;
  void menu_opening() override;

 private:
  Platform& platform_;
  CommandQueue& queue_;
};

}  // namespace shell
