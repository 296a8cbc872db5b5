#include "linux/ring.hpp"

namespace linux_desktop {

std::optional<std::size_t> Ring::take(std::size_t bytes) {
  if (bytes == 0 || bytes > size_) return std::nullopt;
  std::size_t at = 0;
  if (!spans_.empty()) {
    const std::size_t oldest = spans_.front().first, head = spans_.back().second;
    if (head > oldest) {
      // Free after the newest span, or else from the start up to the oldest.
      if (size_ - head >= bytes) {
        at = head;
      } else if (oldest >= bytes) {
        at = 0;
      } else {
        return std::nullopt;
      }
    } else {
      // Wrapped: free only between the newest span and the oldest.
      if (oldest - head < bytes) return std::nullopt;
      at = head;
    }
  }
  spans_.emplace_back(at, at + bytes);
  return at;
}

void Ring::give_back() {
  if (!spans_.empty()) spans_.pop_front();
}

}  // namespace linux_desktop
