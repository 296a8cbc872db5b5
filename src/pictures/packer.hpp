#pragma once
// A fast deflate for pictures' pixels. The bears' flat colours and the transparent margins pack
// to about an eighth of their size at the fastest level; unpacking a bear's picture costs about a
// tenth of what rendering it again would.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace pictures {

class Packer {
 public:
  // Stops with "picture packer" when the compressor cannot be made.
  Packer();
  ~Packer();
  Packer(Packer&&) noexcept;
  Packer& operator=(Packer&&) noexcept;

  // `bytes` packed.
  std::vector<std::uint8_t> pack(std::span<const std::uint8_t> bytes);
  // Unpacks `packed` into `out`, which must be exactly the size it was packed from; stops with
  // "picture packer" when it is not, or when `packed` is damaged.
  void unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

 private:
  struct Free {
    void operator()(libdeflate_compressor* c) const;
    void operator()(libdeflate_decompressor* d) const;
  };
  std::unique_ptr<libdeflate_compressor, Free> packer_;
  std::unique_ptr<libdeflate_decompressor, Free> unpacker_;
  std::vector<std::uint8_t> scratch_;  // room for the worst case of one packing
};

}  // namespace pictures
