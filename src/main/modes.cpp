#include "main/modes.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <random>

#include "main/console.hpp"
#include "main/film.hpp"
#include "main/snapshot.hpp"
#include "shell/desktop.hpp"
#include "shell/run.hpp"
#include "shell/status.hpp"

namespace tools {

namespace {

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

int status(const Options& options, const char* program) {
  const shell::OpenedDesktop desktop = shell::open_desktop(program);
  if (!desktop.platform) {
    complain(desktop.error);
    return 1;
  }
  return report(shell::status_report(*desktop.platform, options));
}

int application(const Options& options, const char* program) {
  const shell::OpenedDesktop desktop = shell::open_desktop(program);
  if (!desktop.platform) {
    complain(desktop.error);
    return 1;
  }
  // Each run's displays draw their bears' choices from a fresh seed.
  std::random_device entropy;
  const std::uint64_t seed = std::uint64_t{entropy()} << 32 | entropy();
  return shell::run(options, *desktop.platform, seed);
}

}  // namespace

int run_mode(const Options& options, const char* program) {
  if (options.snapshot) return snapshot(options);
  if (options.film) return film(options);
  if (options.status) return status(options, program);
  return application(options, program);
}

}  // namespace tools
