#include "main/populated_memory.hpp"

#include <sys/mman.h>

#include <memory>
#include <new>

namespace tools {

namespace {

constexpr std::size_t kBlock = std::size_t{32} << 20;

// Linux fills the pages in at once; elsewhere (macOS) they fill on first touch.
#ifdef MAP_POPULATE
constexpr int kPopulate = MAP_POPULATE;
#else
constexpr int kPopulate = 0;
#endif

void* map_populated(std::size_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kPopulate,
                   -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

}  // namespace

PopulatedArena::~PopulatedArena() {
  for (const Block& b : blocks_) ::munmap(b.start, b.size);
}

void* PopulatedArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  void* p = next_;
  if (next_ != nullptr && std::align(alignment, bytes, p, left_) != nullptr) {
    next_ = static_cast<std::byte*>(p) + bytes;
    left_ -= bytes;
    return p;
  }
  if (bytes > kBlock / 4) {
    // A large request gets a block of its own, leaving the current one to fill.
    blocks_.push_back({map_populated(bytes), bytes});
    return blocks_.back().start;
  }
  blocks_.push_back({map_populated(kBlock), kBlock});
  next_ = static_cast<std::byte*>(blocks_.back().start) + bytes;
  left_ = kBlock - bytes;
  return blocks_.back().start;
}

}  // namespace tools
