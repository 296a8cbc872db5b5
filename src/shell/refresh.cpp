// Keeping the watched screens current: which screens are watched, what the menu says about them,
// and a display for each one that is awake while the shell is neither paused nor locked.

#include <algorithm>
#include <string>

#include "shell/app.hpp"
#include "shell/menu.hpp"
#include "shell/status.hpp"

namespace shell {

namespace {

// "1. LG TV (3840 × 2160)": the screen's place in the list, its name and its size in points.
std::string display_title(std::size_t place, const ScreenInfo& s) {
  return std::to_string(place) + ". " + s.name + " (" + shortest_decimal(s.frame.width) + " \u00d7 " +
         shortest_decimal(s.frame.height) + ")";
}

}  // namespace

void App::update_menu() {
  if (saver()) {
    std::vector<MenuItem> items;
    for (std::size_t i = 0; i < screens.size(); ++i) {
      MenuItem item;
      item.title = display_title(i + 1, screens[i]);
      item.action = MenuAction::ToggleDisplay;
      item.tag = screens[i].number;
      item.checked = included(*platform, screens[i].number);
      items.push_back(std::move(item));
    }
    platform->set_submenu(kScreenItem, items);
    return;
  }
  platform->set_item_title(
      kScreenItem, screens.empty() ? "No screen named like \"" + options.screen + "\" right now"
                                   : "Watching " + screens.front().name);
}

void App::refresh(double now) {
  std::vector<ScreenInfo> list = platform->screens();
  if (!saver()) list = matching_screens(list, options.screen);
  if (list != screens || last_refresh == 0) {
    screens = std::move(list);
    update_menu();
  }
  last_refresh = now;

  const bool off = paused || platform->screen_locked();
  const auto listed = [&](std::uint32_t number) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const ScreenInfo& s) { return s.number == number; });
  };
  const auto awake = [&](std::uint32_t number) {
    return number == 0 || !platform->display_asleep(number);
  };
  const auto wanted = [&](std::uint32_t number) { return !saver() || included(*platform, number); };
  for (auto it = displays.begin(); it != displays.end();) {
    const std::uint32_t n = it->info.number;
    if (!off && listed(n) && wanted(n) && awake(n)) {
      ++it;
      continue;
    }
    it->hide_all();
    it = displays.erase(it);
  }
  if (off) return;

  std::vector<std::uint32_t> placed;
  for (const ScreenInfo& s : screens) {
    if (!wanted(s.number) || !awake(s.number)) continue;
    // Two screens that share a number (both unknown, say) would otherwise take the one display
    // in turns and stop its bears at every refresh: the first of them keeps it.
    if (std::find(placed.begin(), placed.end(), s.number) != placed.end()) continue;
    placed.push_back(s.number);
    const auto same = [&](const Display& d) { return d.info.number == s.number; };
    if (const auto it = std::find_if(displays.begin(), displays.end(), same);
        it != displays.end()) {
      if (it->info != s) {
        it->info = s;
        it->layout();
      }
      continue;
    }
    displays.emplace_back(*platform, options, s, now, rng.draw());
    watch.last_active = now;
    watch.night_since.reset();
    sky = night::Sky::Day;
  }
}

}  // namespace shell
