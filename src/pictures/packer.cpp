#include "pictures/packer.hpp"

#include <libdeflate.h>

#include "pen/stop.hpp"

namespace pictures {

namespace {

// The fastest level: it still finds the long runs of one colour, which is where the bytes are.
constexpr int kLevel = 1;

}  // namespace

void Packer::Free::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
void Packer::Free::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }

Packer::Packer()
    : packer_(libdeflate_alloc_compressor(kLevel)), unpacker_(libdeflate_alloc_decompressor()) {
  if (!packer_ || !unpacker_) pen::stop("picture packer");
}

Packer::~Packer() = default;
Packer::Packer(Packer&&) noexcept = default;
Packer& Packer::operator=(Packer&&) noexcept = default;

std::vector<std::uint8_t> Packer::pack(std::span<const std::uint8_t> bytes) {
  scratch_.resize(libdeflate_deflate_compress_bound(packer_.get(), bytes.size()));
  const std::size_t size = libdeflate_deflate_compress(packer_.get(), bytes.data(), bytes.size(),
                                                       scratch_.data(), scratch_.size());
  if (size == 0) pen::stop("picture packer");
  return {scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(size)};
}

void Packer::unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // With no room for the actual size, a short result is an error rather than silently partial.
  if (libdeflate_deflate_decompress(unpacker_.get(), packed.data(), packed.size(), out.data(),
                                    out.size(), nullptr) != LIBDEFLATE_SUCCESS) {
    pen::stop("picture packer");
  }
}

}  // namespace pictures
