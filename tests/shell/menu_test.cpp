// The menu model, the idle time in words and the settings keys.

#include "shell/menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace shell {
namespace {

// Checks menu_model, which builds the whole menu as plain data from an edition, an idle time and a
// few flags, so that no window system is needed. The rows are first compared as a list of titles;
// positions in that list are then used to check ids, actions and submenus, so a row added or moved
// shifts the indices below it. The two text helpers and the settings key are checked against
// tables of exact strings.
TEST(Menu, DescribeSecs) {
  // The value is rounded to whole seconds before the unit is chosen: 59.5 becomes 60 and reads "1
  // minute", while 61.5 becomes 62 and stays in seconds. Multiples of 60 are given in minutes,
  // which is why 0.4 reads "0 minutes". Negative and NaN input count as zero, and 1e300 stops at
  // the largest 64-bit integer.
  const std::vector<std::pair<double, std::string>> cases{
      {60, "1 minute"},     {120, "2 minutes"},  {90, "90 seconds"},
      {59.5, "1 minute"},   {5, "5 seconds"},    {0, "0 minutes"},
      {3600, "60 minutes"}, {-4, "0 minutes"},   {std::numeric_limits<double>::quiet_NaN(), "0 minutes"},
      {0.4, "0 minutes"},   {61.5, "62 seconds"}, {1e300, "9223372036854775807 seconds"},
  };
  for (const auto& [seconds, words] : cases) EXPECT_EQ(describe_secs(seconds), words) << seconds;
}

TEST(Menu, ShortestDecimalReadsAsStdToCharsWould) {
  // Expected texts as std::to_chars writes them, the shortest of fixed and scientific.
  const std::vector<std::pair<double, std::string>> cases{
      {0, "0"},           {-0.0, "-0"},       {1, "1"},
      {1920, "1920"},     {1440.5, "1440.5"}, {0.1, "0.1"},
      {0.001, "0.001"},   {0.0001, "1e-04"},  {1e-5, "1e-05"},
      {0.0025, "0.0025"}, {10000, "10000"},   {100000, "1e+05"},
      {100001, "100001"}, {3200000, "3200000"}, {1e15, "1e+15"},
      {1.5e16, "1.5e+16"}, {123456789012345680.0, "123456789012345680"}, {1e300, "1e+300"},
      {5e-324, "5e-324"}, {-3.25, "-3.25"},   {0.3, "0.3"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortest_decimal(value), text) << text;
}

// Flattens one level only; submenus need a call of their own.
std::vector<std::string> titles(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  for (const MenuItem& m : items) out.push_back(m.separator ? "---" : m.title);
  return out;
}

TEST(Menu, StandardEdition) {
  const std::vector<MenuItem> menu = menu_model(Edition::Awake, 60, {});
  EXPECT_EQ(titles(menu),
            (std::vector<std::string>{
                "Looking for the screen…",
                "The bear comes out after 1 minute without typing or moving the pointer here",
                "---", "Send the Bear Now", "Show Me", "---", "Night Time Starts", "---", "Pause",
                "---", "Quit BORV Awake"}));
  EXPECT_EQ(menu[0].id, kScreenItem);
  EXPECT_FALSE(menu[0].has_submenu);
  EXPECT_EQ(menu[3].action, MenuAction::Summon);
  EXPECT_EQ(menu[8].id, kPauseItem);
  EXPECT_EQ(menu[8].action, MenuAction::TogglePause);
  EXPECT_EQ(menu[10].action, MenuAction::Quit);

  const std::vector<MenuItem>& shows = menu[4].submenu;
  EXPECT_EQ(titles(shows), (std::vector<std::string>{"Wave", "Wiggle", "Borv!", "Come Closer",
                                                     "Sit on a Window", "Dance on a Window",
                                                     "Candy", "Berry Bush", "Little Bear Visits",
                                                     "Explore Together", "Play Tag"}));
  // The tag of a show is its position in this submenu, so reordering the titles changes which
  // number goes with which show.
  for (std::size_t i = 0; i < shows.size(); ++i) {
    EXPECT_EQ(shows[i].action, MenuAction::Play);
    EXPECT_EQ(shows[i].tag, static_cast<std::int64_t>(i));
  }
  const std::vector<MenuItem>& night = menu[6].submenu;
  EXPECT_EQ(titles(night), (std::vector<std::string>{"After 5 Minutes", "After 10 Minutes",
                                                     "After 20 Minutes", "Never"}));
  // kNightItems and kNightItemMinutes run parallel to the rows and must be kept in the same order
  // and length.
  for (std::size_t i = 0; i < night.size(); ++i) {
    EXPECT_EQ(night[i].id, kNightItems[i]);
    EXPECT_EQ(night[i].tag, kNightItemMinutes[i]);
    EXPECT_EQ(night[i].action, MenuAction::NightAfter);
  }
}

TEST(Menu, SaverEditionWithAnUpdater) {
  const std::vector<MenuItem> menu = menu_model(Edition::Saver, 90, {.updater = true});
  EXPECT_EQ(titles(menu), (std::vector<std::string>{
                              "Displays", "Bears on Idle Displays After 90 seconds", "---",
                              "Send the Bear Now", "Show Me", "---", "Screen Saver Starts", "---",
                              "Pause", "---", "Check for Updates…", "Quit BORV Saver"}));
  EXPECT_TRUE(menu[0].has_submenu);
  // The flag alone marks the row as having a submenu; the model leaves the list itself empty.
  EXPECT_TRUE(menu[0].submenu.empty());
  EXPECT_EQ(menu[1].id, kIdleItem);
  EXPECT_EQ(menu[1].action, MenuAction::ToggleIdle);
  // The updater's row comes after the last separator and moves Quit from index 10 to 11.
  EXPECT_EQ(menu[10].action, MenuAction::CheckForUpdates);
}

TEST(Menu, StartAtLoginSitsBelowPauseInBothEditions) {
  for (const Edition edition : {Edition::Awake, Edition::Saver}) {
    const std::vector<MenuItem> menu =
        menu_model(edition, 60, {.updater = true, .login_start = true});
    // Pause is looked up by id, so the test holds wherever the editions place it. The separator
    // expected two rows on shows that the login row joins the group of Pause.
    const auto pause = std::find_if(menu.begin(), menu.end(),
                                    [](const MenuItem& m) { return m.id == kPauseItem; });
    ASSERT_NE(pause, menu.end());
    ASSERT_NE(pause + 1, menu.end());
    EXPECT_EQ(pause[1].title, "Start at Login");
    EXPECT_EQ(pause[1].id, kLoginItem);
    EXPECT_EQ(pause[1].action, MenuAction::ToggleLoginStart);
    EXPECT_TRUE(pause[2].separator);
  }
}

TEST(Menu, ExcludedDisplayKey) { EXPECT_EQ(excluded_display_key(69733378), "excludedDisplay.69733378"); }

}  // namespace
}  // namespace shell
