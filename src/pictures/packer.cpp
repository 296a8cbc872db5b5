#include "pictures/packer.hpp"

#include <zstd.h>

#include "pen/stop.hpp"

namespace pictures {

namespace {

// The fastest of the regular levels: it packs the bears' flat colours and transparent margins
// as tightly as the fastest deflate, half again as fast. The negative levels are faster still
// but give away the ratio, and the shelf's budget counts packed bytes.
constexpr int kLevel = 1;

}  // namespace

void Packer::Free::operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
void Packer::Free::operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }

Packer::Packer() : packer_(ZSTD_createCCtx()), unpacker_(ZSTD_createDCtx()) {
  if (!packer_ || !unpacker_) pen::stop("picture packer");
  if (ZSTD_isError(ZSTD_CCtx_setParameter(packer_.get(), ZSTD_c_compressionLevel, kLevel)) ||
      ZSTD_isError(ZSTD_CCtx_setParameter(packer_.get(), ZSTD_c_checksumFlag, 1))) {
    pen::stop("picture packer");
  }
}

Packer::~Packer() = default;
Packer::Packer(Packer&&) noexcept = default;
Packer& Packer::operator=(Packer&&) noexcept = default;

std::vector<std::uint8_t> Packer::pack(std::span<const std::uint8_t> bytes) {
  scratch_.resize(ZSTD_compressBound(bytes.size()));
  const std::size_t size =
      ZSTD_compress2(packer_.get(), scratch_.data(), scratch_.size(), bytes.data(), bytes.size());
  if (ZSTD_isError(size)) pen::stop("picture packer");
  return {scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(size)};
}

bool Packer::unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // A frame that would overflow `out` is an error; one that falls short is caught by its size.
  const std::size_t size =
      ZSTD_decompressDCtx(unpacker_.get(), out.data(), out.size(), packed.data(), packed.size());
  return !ZSTD_isError(size) && size == out.size();
}

}  // namespace pictures
