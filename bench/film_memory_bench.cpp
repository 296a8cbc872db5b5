// Peak memory and wall time of the film that `--film` makes without a show (1500 frames), at the
// smallest, the default and the largest bear size, with the processor time it took (steadier than
// the wall time on a shared machine). Each film runs in a child process of its own, so each peak
// is that film's alone.
// Usage: film_memory_bench [FOLDER]. The target is a peak under 150 MiB at every size.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "main/film.hpp"

namespace {

namespace fs = std::filesystem;

struct Run {
  bool ok = false;
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time of all its threads
  double peak_mib = 0;     // the child's largest resident set
};

// Films at bear size `size` into `folder` in a child process.
Run film_in_child(const fs::path& folder, double size) {
  std::fflush(stdout);  // or the child would print what the parent has not yet
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    tools::Options options;
    options.film = folder;
    options.size = size;
    const tools::FilmResult result = tools::run_film(options);
    _exit(result.error ? 1 : 0);
  }
  Run run;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds_of = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "borv-film-memory-bench";
  std::printf("size   wall s   cpu s   peak MiB\n");
  int failed = 0;
  for (const double size : {0.05, 0.25, 0.8}) {
    fs::remove_all(folder);
    const Run run = film_in_child(folder, size);
    if (!run.ok) {
      std::printf("%.2f   the film failed\n", size);
      ++failed;
      continue;
    }
    std::printf("%.2f   %6.1f  %6.1f   %8.0f%s\n", size, run.seconds, run.cpu_seconds, run.peak_mib,
                run.peak_mib >= 150 ? "  not under 150 MiB" : "");
  }
  fs::remove_all(folder);
  return failed == 0 ? 0 : 1;
}
