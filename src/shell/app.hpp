#pragma once
// The application: its settings, the watched displays and the tick that does all the work. There
// is no repeating timer: each tick returns how long to wait before the next one.

#include <cstdint>
#include <optional>
#include <vector>

#include "night/level.hpp"
#include "night/sky.hpp"
#include "options/options.hpp"
#include "shell/command.hpp"
#include "shell/display.hpp"
#include "shell/platform.hpp"
#include "stage/random.hpp"

namespace shell {

// Tick delays, in seconds: while something moves, while a dark screen stands still, otherwise.
inline constexpr double kMovingDelay = 1.0 / 60;
inline constexpr double kDarkDelay = 0.1;
inline constexpr double kQuietDelay = 0.5;
// The delay before the first tick.
inline constexpr double kFirstTick = 0.05;

// What one input check found.
struct Input {
  std::optional<std::uint32_t> keyboard_display;  // the display a key went down on
  bool everywhere = false;  // input the desktop could not place on a screen: every one is used
  bool clicked = false;                           // a click or scroll (Saver edition)
};

struct App {
  // Sets the application up on `platform`: the menu (its actions going to `target`), the stored
  // settings, the first look at the screens, and the commands `--now` asks for, queued on
  // `commands`. `seed` seeds the generator every display's own is seeded from.
  App(opts::Options options, Platform& platform, CommandQueue& commands, MenuActions& target,
      std::uint64_t seed);

  // One step at `now` (seconds on the platform's clock); returns the seconds until the next, at
  // most 0.5.
  double tick(double now);
  // Brings the screens, the menu and the displays up to date at `now`.
  void refresh(double now);
  // Shows the watched screens in the menu.
  void update_menu();

  Platform* platform;
  CommandQueue* commands;
  opts::Options options;
  Edition edition = Edition::Awake;
  std::optional<double> night_delay;  // seconds; none when Night Time is off
  night::Watch watch;                 // the Mac's last activity and when the night began
  std::vector<ScreenInfo> screens;    // the watched screens at the last refresh
  std::vector<Display> displays;
  double last_tick = 0;
  double last_refresh = 0;  // 0 forces a refresh at the next tick
  double last_check = 0;
  bool idle_bears = true;
  bool paused = false;
  night::Sky sky = night::Sky::Day;
  stage::Rng rng;  // seeds each new display's generator

 private:
  bool saver() const { return edition == Edition::Saver; }
  // Applies the queued commands; returns the last summon or show request among them.
  std::optional<Command> apply_commands(double now);
  void set_night_after(std::uint32_t minutes);
  // Samples input, windows and power assertions and works out the sky.
  Input check_input(double now);
  // Decides, steps and draws one display; returns its delay.
  double step(Display& display, double now, double dt, Point pointer,
              const std::optional<Command>& summons, const Input& input);
  // Steps and draws a display with something to show, sweeps its cache and fades its tint.
  void animate(Display& display, double now, double dt);
};

// The Night Time delay in minutes for a setting of `minutes`: at least 5 when above 0, else 0
// (a not-a-number setting too).
double night_minutes(double minutes);

}  // namespace shell
