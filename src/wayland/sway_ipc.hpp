#pragma once
// sway's IPC socket (SWAYSOCK): its layout tree asked for when the windows may have changed,
// with a second connection that hears of every window event.

#include <cstdint>
#include <optional>
#include <string>

#include "wayland/sway_tree.hpp"

namespace wayland_desktop {

class SwayIpc {
 public:
  // Talks to the socket at `path`; an empty path: never answers.
  explicit SwayIpc(std::string path);
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;
  ~SwayIpc();

  bool available() const { return !path_.empty(); }
  // The windows, read again when a window event came since the last reading or `keep_us` have
  // passed; the last good reading when sway does not answer in time. `origin` as `sway_windows`
  // takes it.
  const SwayWindows& windows(shell::Point origin, std::int64_t now_us);
  // The last reading, without asking again.
  const SwayWindows& last() const { return windows_; }
  // What went wrong last, as one line for the user; empty when nothing did.
  const std::string& problem() const { return problem_; }

 private:
  // One request and its answer on a fresh connection, waiting a short while at most.
  std::optional<std::string> ask(std::uint32_t type, std::string_view payload);
  void subscribe();
  static int on_event(int fd, unsigned int condition, void* self);

  std::string path_;
  SwayWindows windows_;
  shell::Point origin_;
  std::int64_t read_us_ = -1;  // -1: read again
  int events_ = -1;            // the subscribed connection
  unsigned int watch_ = 0;     // its main-loop source
  std::string problem_;
};

}  // namespace wayland_desktop
