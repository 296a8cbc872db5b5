#pragma once
// Spans of a fixed buffer handed out in turn and given back in the same order: the ring of shared
// memory the X server reads new images from. A span stays taken until the server has read it.

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace linux_desktop {

class Ring {
 public:
  explicit Ring(std::size_t size) : size_(size) {}

  // The offset of `bytes` free in one piece, now taken; nothing when the spans still taken leave
  // no such piece (or `bytes` is 0 or more than the ring holds).
  std::optional<std::size_t> take(std::size_t bytes);
  // Gives back the oldest span still taken.
  void give_back();
  std::size_t taken() const { return spans_.size(); }

 private:
  std::size_t size_;
  std::deque<std::pair<std::size_t, std::size_t>> spans_;  // [start, end), oldest first
};

}  // namespace linux_desktop
