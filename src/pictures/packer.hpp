#pragma once
// A fast packer for pictures' pixels (Zstandard). The bears' flat colours and the transparent
// margins pack to about an eighth of their size at its fastest regular level; unpacking a bear's
// picture costs a small fraction of what rendering it again would. Packed bytes may be kept on
// disk between runs, so unpacking checks them rather than trusting them.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ZSTD_CCtx_s;
struct ZSTD_DCtx_s;

namespace pictures {

class Packer {
 public:
  // Stops with "picture packer" when the compressor cannot be made.
  Packer();
  ~Packer();
  Packer(Packer&&) noexcept;
  Packer& operator=(Packer&&) noexcept;

  // `bytes` packed, with a checksum of them.
  std::vector<std::uint8_t> pack(std::span<const std::uint8_t> bytes);
  // Unpacks `packed` into `out`; false when `out` is not exactly the size it was packed from, or
  // when `packed` is damaged (its checksum catches a changed byte).
  [[nodiscard]] bool unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

 private:
  struct Free {
    void operator()(ZSTD_CCtx_s* c) const;
    void operator()(ZSTD_DCtx_s* d) const;
  };
  std::unique_ptr<ZSTD_CCtx_s, Free> packer_;
  std::unique_ptr<ZSTD_DCtx_s, Free> unpacker_;
  std::vector<std::uint8_t> scratch_;  // room for the worst case of one packing
};

}  // namespace pictures
