#include "main/modes.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <random>

#include "main/console.hpp"
#include "main/film.hpp"
#include "main/seed.hpp"
#include "main/snapshot.hpp"
#include "shell/desktop.hpp"
#include "shell/run.hpp"
#include "shell/status.hpp"

namespace tools {

namespace {

// The desktop this executable was built for, or nothing after saying why it cannot be had.
std::unique_ptr<shell::Platform> open_desktop(const char* program, shell::DesktopUse use,
                                              const char* what) {
  shell::OpenedDesktop desktop = shell::open_desktop(program, use);
  if (!desktop.platform) {
    // A build without a desktop backend has no reason to give.
    complain(desktop.error.empty() ? fmt::format("{} is not built yet", what) : desktop.error);
  }
  return std::move(desktop.platform);
}

int status(const Options& options, const char* program) {
  const std::unique_ptr<shell::Platform> desktop =
      open_desktop(program, shell::DesktopUse::Report, "the status report");
  if (!desktop) return 1;
  return report(shell::status_report(*desktop, options));
}

int application(const Options& options, const char* program) {
  const std::unique_ptr<shell::Platform> desktop =
      open_desktop(program, shell::DesktopUse::Application, "the menu-bar application");
  if (!desktop) return 1;
  // A login item and a start by hand must not give two sets of bears and two icons.
  if (!desktop->claim_instance()) {
    complain("already running");
    return 0;
  }
  // The displays' generators are seeded from here, the one place allowed to ask the system.
  // BORV_SEED fixes the seed, so that benchmarks compare builds on the same shows.
  std::uint64_t seed = 0;
  if (const std::optional<std::uint64_t> fixed = seed_from(std::getenv("BORV_SEED"))) {
    seed = *fixed;
  } else {
    std::random_device entropy;
    seed = (std::uint64_t{entropy()} << 32) | entropy();
  }
  return shell::run(options, *desktop, seed);
}

int snapshot(const Options& options) {
  const SnapshotResult result = run_snapshot(options);
  if (result.error) {
    complain("couldn't write the frames: " + *result.error);
    return 1;
  }
  return report(fmt::format("Drew {} frames and sheet.png in {}\n", result.pictures,
                            options.snapshot->string()));
}

int film(const Options& options) {
  const FilmResult result = run_film(options);
  if (result.error) {
    complain("couldn't write the film: " + *result.error);
    return 1;
  }
  return report(fmt::format("Filmed {} frames in {}\n", result.frames, options.film->string()));
}

}  // namespace

int run_mode(const Options& options, const char* program) {
  if (options.snapshot) return snapshot(options);
  if (options.film) return film(options);
  if (options.status) return status(options, program);
  return application(options, program);
}

}  // namespace tools
