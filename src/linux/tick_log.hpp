#pragma once
// A record of when each tick ran, for measuring frame pacing: off unless the environment names a
// file (BORV_TICK_LOG), so an ordinary run pays one branch a tick. Each tick adds one line of
// four integers, in microseconds: when it was due on the monotonic clock, how late it started,
// how long it took, and the delay it was armed with. Lines are buffered and written out when the
// buffer fills and when the log is closed.

#include <cstdint>
#include <cstdio>

namespace linux_desktop {

class TickLog {
 public:
  // Appends to the file named by BORV_TICK_LOG, or records nothing when it is unset or empty, or
  // the file cannot be opened.
  TickLog();
  ~TickLog();
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  bool on() const { return file_ != nullptr; }
  // One tick due at `due_us` that ran from `start_us` to `end_us`, armed `delay_us` ahead.
  void add(std::int64_t due_us, std::int64_t start_us, std::int64_t end_us, std::int64_t delay_us);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace linux_desktop
