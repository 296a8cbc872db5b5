/*
 * Builds the status menu as plain data, installs it on the platform and turns chosen items into
 * queued commands. The small item helpers feed menu_model, which takes no platform and so depends
 * on its arguments alone; build_menu_bar asks the platform what it offers, passes that to the
 * model and sets the menu with its target. From then on a chosen item comes back through
 * MenuTarget::choose, where its action picks the command and its tag carries the value. The login
 * setting bypasses the queue and goes straight to the platform. Item ids link the built menu to
 * later changes of check marks.
 */
#include "shell/menu.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "stage/show.hpp"

namespace shell {

namespace {

// An id of 0 is for items that nothing addresses later, since the named ids start at 1.
MenuItem item(std::string title, MenuAction action = MenuAction::None, std::int64_t tag = 0,
              MenuItemId id = 0) {
  MenuItem m;
  m.id = id;
  m.title = std::move(title);
  m.action = action;
  m.tag = tag;
  return m;
}

MenuItem separator() {
  MenuItem m;
  m.separator = true;
  return m;
}

MenuItem submenu(std::string title, std::vector<MenuItem> items, MenuItemId id = 0) {
  MenuItem m = item(std::move(title), MenuAction::None, 0, id);
  // Set apart from the list itself, because "Displays" is built with an empty one.
  m.has_submenu = true;
  m.submenu = std::move(items);
  return m;
}

std::vector<MenuItem> show_items() {
  std::vector<MenuItem> items;
  for (const stage::ShowInfo& show : stage::kShows) {
    // The tag is the show's code, which MenuTarget::choose casts back to a stage::Show, so codes
    // have to lie from 0 up to kShowCount - 1.
    items.push_back(item(std::string(show.menu_title), MenuAction::Play, stage::code(show.show)));
  }
  return items;
}

std::vector<MenuItem> night_items() {
  std::vector<MenuItem> items;
  // Ids and minutes are read in parallel by index, so both arrays must keep the same order.
  // "Never" travels as a tag of 0 minutes.
  for (std::size_t i = 0; i < kNightItems.size(); ++i) {
    const std::uint32_t minutes = kNightItemMinutes[i];
    std::string title =
        minutes == 0 ? std::string("Never") : "After " + std::to_string(minutes) + " Minutes";
    items.push_back(item(std::move(title), MenuAction::NightAfter, minutes, kNightItems[i]));
  }
  return items;
}

}  // namespace

std::string excluded_display_key(std::uint32_t number) {
  return "excludedDisplay." + std::to_string(number);
}

bool included(Platform& platform, std::uint32_t number) {
  // A display with no stored setting counts as included.
  return !platform.read_bool(excluded_display_key(number)).value_or(false);
}

std::string describe_secs(double seconds) {
  std::int64_t secs = 0;
  if (seconds >= 0) {  // not a number stays 0 too
    const double rounded = std::round(seconds);
    // 2^63 is the first double too big for the integer, and casting it would be undefined, so
    // larger values stop at the maximum.
    secs = rounded >= 0x1p63 ? std::numeric_limits<std::int64_t>::max()
                             : static_cast<std::int64_t>(rounded);
  }
  if (secs == 60) return "1 minute";
  // Rounding comes first, so 59.6 gives "1 minute"; 90 stays "90 seconds", 120 gives "2 minutes"
  // and 0 gives "0 minutes".
  if (secs % 60 == 0) return std::to_string(secs / 60) + " minutes";
  return std::to_string(secs) + " seconds";
}

std::string shortest_decimal(double value) {
  // fmt finds the shortest digits that read back exactly; only its choice between fixed and
  // scientific notation differs, so the digits are laid out again both ways.
  const std::string text = fmt::format("{}", value);
  if (!std::isfinite(value)) return text;
  const bool negative = text.front() == '-';
  const std::string_view body = std::string_view(text).substr(negative ? 1 : 0);
  const std::size_t e = body.find('e');
  const std::string_view mantissa = body.substr(0, e);
  // Without a point, find returns npos, and the clamp makes the whole mantissa count as integer
  // digits.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string digits(mantissa.substr(0, point));
  if (point < mantissa.size()) digits += mantissa.substr(point + 1);
  const std::size_t leading = std::min(digits.find_first_not_of('0'), digits.size());
  if (leading == digits.size()) return text;  // zero, with its sign
  // value = d.ddd × 10^exponent
  int exponent = static_cast<int>(point) - 1 - static_cast<int>(leading);
  // std::stoi reads the sign as well: "1e-05" has exponent 0 from its mantissa and ends at -5.
  if (e != std::string_view::npos) exponent += std::stoi(std::string(body.substr(e + 1)));
  // Only significant digits remain: 100000 becomes "1" with exponent 5, and 0.00015 becomes "15"
  // with exponent -4.
  digits = digits.substr(leading, digits.find_last_not_of('0') + 1 - leading);
  const int count = static_cast<int>(digits.size());

  std::string fixed;
  // Three cases: the point lies before the digits (0.00015), after them with zeros filled in
  // (3840), or among them (1440.5 is "14405" with exponent 3, split after four digits).
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    fixed = digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  } else {
    fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific.append(".").append(digits, 1);
  scientific += fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
  // The sign is left out of the comparison as it would lengthen both. 100000 takes "1e+05", five
  // characters against six; 0.00015 ties with "1.5e-04" at seven and stays fixed.
  return (negative ? "-" : "") + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::vector<MenuItem> menu_model(Edition edition, double idle_seconds, MenuFeatures features) {
  const bool saver = edition == Edition::Saver;
  const std::string idle = describe_secs(idle_seconds);
  std::vector<MenuItem> menu;
  if (saver) {
    menu.push_back(submenu("Displays", {}, kScreenItem));
    menu.push_back(item("Bears on Idle Displays After " + idle, MenuAction::ToggleIdle, 0,
                        kIdleItem));
  } else {
    menu.push_back(item("Looking for the screen…", MenuAction::None, 0, kScreenItem));
    menu.push_back(
        item("The bear comes out after " + idle + " without typing or moving the pointer here"));
  }
  menu.push_back(separator());
  menu.push_back(item("Send the Bear Now", MenuAction::Summon));
  menu.push_back(submenu("Show Me", show_items()));
  menu.push_back(separator());
  menu.push_back(submenu(saver ? "Screen Saver Starts" : "Night Time Starts", night_items()));
  menu.push_back(separator());
  menu.push_back(item("Pause", MenuAction::TogglePause, 0, kPauseItem));
  if (features.login_start) {
    menu.push_back(item("Start at Login", MenuAction::ToggleLoginStart, 0, kLoginItem));
  }
  menu.push_back(separator());
  if (features.updater) menu.push_back(item("Check for Updates…", MenuAction::CheckForUpdates));
  menu.push_back(item(saver ? "Quit BORV Saver" : "Quit BORV Awake", MenuAction::Quit));
  return menu;
}

void build_menu_bar(Platform& platform, Edition edition, double idle_seconds,
                    MenuActions& target) {
  platform.set_status_title(edition == Edition::Saver ? "🐻" : "🧸");
  // One reading of login_start_available decides both whether the login item exists and whether
  // its mark is looked up.
  const MenuFeatures features{.updater = platform.has_updater(),
                              .login_start = platform.login_start_available()};
  std::vector<MenuItem> menu = menu_model(edition, idle_seconds, features);
  if (features.login_start) {
    // The model carries no check marks, so this one is set before the menu is handed over.
    for (MenuItem& m : menu) {
      if (m.id == kLoginItem) m.checked = platform.login_start();
    }
  }
  platform.set_menu(menu, target);
}

void MenuTarget::choose(MenuAction action, std::int64_t tag, MenuItemId sender) {
  switch (action) {
    case MenuAction::Summon:
      queue_.push_back(Summon{});
      return;
    case MenuAction::Play:
      // A tag outside the shows is dropped, as casting it would name no show.
      if (tag >= 0 && tag < static_cast<std::int64_t>(stage::kShowCount)) {
        queue_.push_back(Play{static_cast<stage::Show>(tag)});
      }
      return;
    case MenuAction::NightAfter: {
      // Unlike Play, a tag that does not fit still queues a command, with 5 minutes: -1 becomes 5,
      // while 0 passes as "Never".
      const bool fits = tag >= 0 && tag <= std::numeric_limits<std::uint32_t>::max();
      queue_.push_back(NightAfter{fits ? static_cast<std::uint32_t>(tag) : 5u});
      return;
    }
    case MenuAction::ToggleIdle:
      queue_.push_back(ToggleIdle{});
      return;
    case MenuAction::ToggleDisplay:
      queue_.push_back(ToggleDisplay{static_cast<std::uint32_t>(tag)});  // the low 32 bits
      return;
    case MenuAction::TogglePause: {
      // The check mark itself holds the state being flipped, so the mark and the queued Pause
      // carry the same value.
      const bool on = !platform_.item_checked(sender);
      platform_.set_item_checked(sender, on);
      queue_.push_back(Pause{on});
      return;
    }
    case MenuAction::ToggleLoginStart:
      platform_.set_login_start(!platform_.login_start());
      platform_.set_item_checked(sender, platform_.login_start());
      return;
    case MenuAction::None:
    case MenuAction::CheckForUpdates:
    case MenuAction::Quit:
      return;  // the backend carries these out itself
  }
}

void MenuTarget::menu_opening() {
  // Same condition as in build_menu_bar, which leaves the login item out when the desktop does not
  // offer it.
  if (platform_.login_start_available()) {
    platform_.set_item_checked(kLoginItem, platform_.login_start());
  }
}

}  // namespace shell
