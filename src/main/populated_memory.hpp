#pragma once
// Memory for what a tool keeps until it ends, mapped in blocks whose pages are made present up
// front. On the virtual machines the tools run on, touching a fresh page costs about 12 µs, one
// fault at a time; mapping it populated costs a sixteenth of that. The film keeps every picture
// it renders, a few hundred megabytes, so it takes that memory from here.

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace tools {

// Hands out memory from 32 MB populated blocks, a larger request getting a block of its own;
// nothing is given back before the arena itself goes.
class PopulatedArena : public std::pmr::memory_resource {
 public:
  PopulatedArena() = default;
  ~PopulatedArena() override;
  PopulatedArena(const PopulatedArena&) = delete;
  PopulatedArena& operator=(const PopulatedArena&) = delete;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  struct Block {
    void* start;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;  // free space left in the newest ordinary block
  std::size_t left_ = 0;
};

}  // namespace tools
