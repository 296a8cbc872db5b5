#include "linux/tick_log.hpp"

#include <cinttypes>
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
  std::fprintf(file_, "%" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 "\n", due_us,
               start_us - due_us, end_us - start_us, delay_us);
}

}  // namespace linux_desktop
