/*
 * Sets the application up from its options and stored settings, then advances it one tick at a
 * time. A tick applies the queued commands first, because they can force a refresh, then refreshes
 * the screens if due, samples input and steps each display. The refresh, the input check and the
 * displays share the clock readings and the sky held here, so this order matters.
 */
#include "shell/app.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "shell/menu.hpp"

namespace shell {

double night_minutes(double minutes) { return minutes > 0 ? std::max(minutes, 5.0) : 0; }

App::App(opts::Options options_in, Platform& platform_in, CommandQueue& commands_in,
         MenuActions& target, std::uint64_t seed)
    : platform(&platform_in),
      commands(&commands_in),
      options(std::move(options_in)),
      edition(platform_in.edition()),
      rng{seed} {
  // The menu comes first, since the code below sets check marks on its items.
  build_menu_bar(*platform, edition, options.idle, target);

  // A --night given for this run wins over the menu's setting without replacing it.
  double minutes = 5;
  if (options.night) {
    minutes = *options.night;
  } else if (const std::optional<std::int64_t> stored =
                 platform->read_integer(kNightAfterMinutesKey)) {
    minutes = static_cast<double>(*stored);
  }
  // With no option and no stored value this is 5; a stored 2 is raised to 5 and a stored 0 leaves
  // Night Time off.
  minutes = night_minutes(minutes);
  for (std::size_t i = 0; i < kNightItems.size(); ++i) {
    platform->set_item_checked(kNightItems[i], kNightItemMinutes[i] == minutes);
  }
  if (minutes > 0) night_delay = minutes * 60;

  // Only the Saver edition lets the user keep the bears in on idle displays.
  idle_bears = saver() ? platform->read_bool(kIdleBearsKey).value_or(false) : true;
  if (saver()) platform->set_item_checked(kIdleItem, idle_bears);

  refresh(0);
  for (const Display& d : displays) platform->log("borv-awake: watching " + d.info.name);

  if (options.now) {
    if (options.show) {
      commands->push_back(Play{*options.show});
    } else {
      commands->push_back(Summon{});
    }
  }
}

// The choice is stored as given, and the constructor applies the minimum again when it reads it
// back. Choosing 0 leaves `night_delay` empty.
void App::set_night_after(std::uint32_t minutes) {
  for (std::size_t i = 0; i < kNightItems.size(); ++i) {
    platform->set_item_checked(kNightItems[i], kNightItemMinutes[i] == minutes);
  }
  night_delay.reset();
  if (minutes != 0) night_delay = night_minutes(minutes) * 60;
  platform->write_integer(kNightAfterMinutesKey, minutes);
}

// The queue is emptied before its commands run, so one added meanwhile waits for the next tick.
std::optional<Command> App::apply_commands(double now) {
  std::optional<Command> summons;
  const CommandQueue taken = std::exchange(*commands, {});
  for (const Command& command : taken) {
    std::visit(
        [&](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, Pause>) {
            paused = c.on;
          } else if constexpr (std::is_same_v<C, NightAfter>) {
            set_night_after(c.minutes);
          } else if constexpr (std::is_same_v<C, ToggleIdle>) {
            idle_bears = !idle_bears;
            platform->set_item_checked(kIdleItem, idle_bears);
            platform->write_bool(kIdleBearsKey, idle_bears);
            for (Display& d : displays) {
              d.hide_all();
              // Restarts the quiet period, so a display already idle for long does not send bears
              // out in this same tick.
              d.last_active = now;
            }
          } else if constexpr (std::is_same_v<C, ToggleDisplay>) {
            // Storing the present inclusion as the exclusion flips it: a watched display becomes
            // excluded.
            platform->write_bool(excluded_display_key(c.number), included(*platform, c.number));
          } else {  // Summon or Play: the last one of the tick wins
            paused = false;
            platform->set_item_checked(kPauseItem, false);
            summons = c;
          }
        },
        command);
    // The tick tests this right after the commands, so their effect on the screens shows at once.
    last_refresh = 0;
  }
  return summons;
}

double App::tick(double now) {
  const double dt = now - last_tick;
  last_tick = now;
  const std::optional<Command> summons = apply_commands(now);
  if (last_refresh == 0 || now - last_refresh >= 0.5) refresh(now);
  // Leaving here also protects the input check, which reads the first display.
  if (displays.empty()) {
    watch.last_active = now;
    watch.night_since.reset();
    sky = night::Sky::Day;
    return kQuietDelay;
  }
  const Point pointer = platform->pointer();
  Input input;
  // Between checks the displays get an empty `Input`, which means no key or click.
  if (now - last_check >= 0.25) input = check_input(now);
  double interval = kQuietDelay;
  for (Display& d : displays) {
    // The shortest wait wins: one display moving at 1/60 second keeps a quiet one, asking for 0.5,
    // ticking as fast.
    interval = std::min(interval, step(d, now, dt, pointer, summons, input));
  }
  return interval;
}

}  // namespace shell
