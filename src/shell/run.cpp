/*
 * Ticks the application through a chain of one-shot timers, each tick returning the delay before
 * the next, while the platform's event loop runs.
 */
#include "shell/run.hpp"

#include <utility>

namespace shell {

Shell::Shell(opts::Options options, Platform& platform, std::uint64_t seed)
    : platform_(platform),
      target_(platform, commands_),
      app_(std::move(options), platform, commands_, target_, seed) {
  // Armed last, because the timer's callback uses `app_`.
  schedule(kFirstTick);
}

void Shell::schedule(double delay) {
  platform_.start_timer(delay, [this](double now) { schedule(app_.tick(now)); });
}

int run(opts::Options options, Platform& platform, std::uint64_t seed) {
  Shell shell(std::move(options), platform, seed);
  platform.run_loop();
  return 0;
}

}  // namespace shell
