#include "main/modes.hpp"

#include <fmt/format.h>

#include "main/console.hpp"
#include "main/film.hpp"
#include "main/snapshot.hpp"

namespace tools {

namespace {

// A mode that a later part of the program brings; it says so rather than pretend to run.
int not_built(const char* what) {
  complain(fmt::format("{} is not built yet", what));
  return 1;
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

int run_mode(const Options& options) {
  if (options.snapshot) return snapshot(options);
  if (options.film) return film(options);
  if (options.status) return not_built("the status report");
  return not_built("the menu-bar application");
}

}  // namespace tools
