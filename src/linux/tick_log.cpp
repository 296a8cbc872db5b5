#include "linux/tick_log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace linux_desktop {

TickLog::TickLog() {
  const char* path = std::getenv("BORV_TICK_LOG");
  if (!path || !*path) return;
  file_ = std::fopen(path, "a");
  // A full buffer holds some twenty seconds of frames: writing costs a system call that often.
  if (file_) std::setvbuf(file_, nullptr, _IOFBF, std::size_t{1} << 16);
}

TickLog::~TickLog() {
  if (file_) std::fclose(file_);
}

void TickLog::add(std::int64_t due_us, std::int64_t start_us, std::int64_t end_us,
                  std::int64_t delay_us) {
  if (!file_) return;
  // Formatted here rather than by printf, whose parsing of the format cost the benchmarked
  // program a fortieth of its time.
  char line[96];
  const auto end = fmt::format_to_n(line, sizeof line, "{} {} {} {}\n", due_us, start_us - due_us,
                                    end_us - start_us, delay_us);
  std::fwrite(line, 1, std::min(end.size, sizeof line), file_);
}

}  // namespace linux_desktop
