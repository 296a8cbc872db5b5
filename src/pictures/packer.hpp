#pragma once
// A fast packer for pictures' pixels (LZ4 frames). The bears' flat colours and the transparent
// margins pack to about a sixth of their size, and unpack at several times the speed of the
// tighter packers: a picture read back from the shelf or from disk is unpacked while a frame is
// drawn, many times a second. Unpacking never reads or writes outside the bytes it is given,
// whatever they hold; a checksum over bytes kept on disk is their keeper's business.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct LZ4F_dctx_s;

namespace pictures {

class Packer {
 public:
  // Stops with "picture packer" when the unpacker cannot be made.
  Packer();
  ~Packer();
  Packer(Packer&&) noexcept;
  Packer& operator=(Packer&&) noexcept;

  // `bytes` packed, with their size.
  std::vector<std::uint8_t> pack(std::span<const std::uint8_t> bytes);
  // Unpacks `packed` into `out`; false when `out` is not exactly the size it was packed from, or
  // when `packed` is not a whole packing (damaged bytes may unpack into other pixels).
  [[nodiscard]] bool unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

 private:
  struct Free {
    void operator()(LZ4F_dctx_s* d) const;
  };
  std::unique_ptr<LZ4F_dctx_s, Free> unpacker_;
  std::vector<std::uint8_t> scratch_;  // room for the worst case of one packing
};

}  // namespace pictures
