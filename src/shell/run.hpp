#pragma once
// The application from start to quit: the command queue the menu feeds, the menu's target, the
// `App`, and the chain of one-shot timers that ticks it, exactly one pending at any time.

#include <cstdint>

#include "options/options.hpp"
#include "shell/app.hpp"
#include "shell/command.hpp"
#include "shell/menu.hpp"
#include "shell/platform.hpp"

namespace shell {

class Shell {
 public:
  // Sets the application up on `platform` and arms the first tick; `seed` seeds the displays'
  // generators.
  Shell(opts::Options options, Platform& platform, std::uint64_t seed);
  // The pending timer holds this object: it must stay where it is.
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  App& app() { return app_; }
  CommandQueue& commands() { return commands_; }
  MenuTarget& target() { return target_; }

 private:
  // Arms the one timer that ticks after `delay` seconds and then arms the next.
  void schedule(double delay);

  Platform& platform_;
  CommandQueue commands_;
  MenuTarget target_;
  App app_;
};

// Runs the application on `platform` until it quits; returns the exit status, 0.
int run(opts::Options options, Platform& platform, std::uint64_t seed);

}  // namespace shell
