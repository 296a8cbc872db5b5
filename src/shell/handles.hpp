#pragma once
// Owning handles for what the platform hands out: each gives its window or image back when it
// goes, so a display that is dropped or a cache entry that is swept leaves nothing behind.

#include <cstdint>
#include <utility>

#include "shell/platform.hpp"

namespace shell {

// Owns one id handed out by the platform and gives it back through `Release` when it goes.
template <void (Platform::*Release)(std::uint32_t)>
class Handle {
 public:
  Handle() = default;
  Handle(Platform& platform, std::uint32_t id) : platform_(&platform), id_(id) {}
  Handle(Handle&& other) noexcept
      : platform_(std::exchange(other.platform_, nullptr)), id_(std::exchange(other.id_, 0)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      platform_ = std::exchange(other.platform_, nullptr);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  // The platform's id; 0 for none.
  std::uint32_t id() const { return id_; }

  // Gives the id back now; the handle holds none afterwards.
  void reset() {
    if (id_ != 0) (platform_->*Release)(id_);
    id_ = 0;
  }

 private:
  Platform* platform_ = nullptr;
  std::uint32_t id_ = 0;
};

// An image, released when it goes.
using Image = Handle<&Platform::release_image>;
// An overlay window, destroyed with its layers when it goes.
using Window = Handle<&Platform::destroy_window>;

}  // namespace shell
