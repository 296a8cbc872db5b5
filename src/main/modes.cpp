#include "main/modes.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "main/command_line.hpp"
#include "main/film.hpp"
#include "main/snapshot.hpp"

namespace tools {

namespace {

// A mode that a later part of the program brings; it says so rather than pretend to run.
int not_built(const char* what) {
  fmt::print(stderr, "{}: {} is not built yet\n", kName, what);
  return 1;
}

int snapshot(const Options& options) {
  const SnapshotResult result = run_snapshot(options);
  if (result.error) {
    fmt::print(stderr, "{}: couldn't write the frames: {}\n", kName, *result.error);
    return 1;
  }
  fmt::print("Drew {} frames and sheet.png in {}\n", result.pictures, options.snapshot->string());
  return 0;
}

int film(const Options& options) {
  const FilmResult result = run_film(options);
  if (result.error) {
    fmt::print(stderr, "{}: couldn't write the film: {}\n", kName, *result.error);
    return 1;
  }
  fmt::print("Filmed {} frames in {}\n", result.frames, options.film->string());
  return 0;
}

}  // namespace

int run_mode(const Options& options) {
  if (options.snapshot) return snapshot(options);
  if (options.film) return film(options);
  if (options.status) return not_built("the status report");
  return not_built("the menu-bar application");
}

}  // namespace tools
