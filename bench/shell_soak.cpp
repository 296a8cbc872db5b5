// A day in the life of the application on the fake desktop: a simulated user types, moves the
// pointer, opens and closes windows, plays videos, sleeps screens, locks the Mac and uses the
// menu for 24 simulated hours in each edition; prints what happened and the wall time it took.
// Usage: shell_soak [hours] [bear size]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/fake_user.hpp"

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 24;
  const double size = argc > 2 ? std::atof(argv[2]) : 0.05;
  int failures = 0;
  for (shell::Edition edition : {shell::Edition::Awake, shell::Edition::Saver}) {
    const auto start = std::chrono::steady_clock::now();
    const shell::SoakReport r =
        shell::soak({.edition = edition, .size = size, .seconds = hours * 3600, .seed = 24});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%s: %.0f simulated hours in %.1f s wall; %zu ticks, %zu user actions, %zu images made "
        "(at most %zu live), at most %zu sprite layers, %zu nights, %zu deep nights, %zu "
        "problems\n",
        edition == shell::Edition::Saver ? "Saver" : "Awake", hours, wall, r.ticks, r.actions,
        r.images_made, r.most_images, r.most_layers, r.nights, r.deeps, r.problems.size());
    for (std::size_t i = 0; i < r.problems.size() && i < 10; ++i) {
      std::printf("  %s\n", r.problems[i].c_str());
    }
    failures += r.problems.empty() ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}
