#include "pictures/packer.hpp"

#include <lz4frame.h>

#include "pen/stop.hpp"

namespace pictures {

namespace {

// One block holds any picture a screen needs whole. The frame carries the unpacked size, which
// must match the size expected. It carries no checksum: bytes packed here are either this run's
// own or checked whole, with their header, by whoever kept them.
LZ4F_preferences_t preferences(std::size_t size) {
  LZ4F_preferences_t p{};
  p.frameInfo.blockSizeID = LZ4F_max4MB;
  p.frameInfo.blockMode = LZ4F_blockIndependent;
  p.frameInfo.contentSize = size;
  return p;
}

}  // namespace

void Packer::Free::operator()(LZ4F_dctx* d) const { LZ4F_freeDecompressionContext(d); }

Packer::Packer() {
  LZ4F_dctx* d = nullptr;
  const bool made = !LZ4F_isError(LZ4F_createDecompressionContext(&d, LZ4F_VERSION));
  unpacker_.reset(d);
  if (!made || !unpacker_) pen::stop("picture packer");
}

Packer::~Packer() = default;
Packer::Packer(Packer&&) noexcept = default;
Packer& Packer::operator=(Packer&&) noexcept = default;

std::vector<std::uint8_t> Packer::pack(std::span<const std::uint8_t> bytes) {
  const LZ4F_preferences_t p = preferences(bytes.size());
  scratch_.resize(LZ4F_compressFrameBound(bytes.size(), &p));
  const std::size_t size =
      LZ4F_compressFrame(scratch_.data(), scratch_.size(), bytes.data(), bytes.size(), &p);
  if (LZ4F_isError(size)) pen::stop("picture packer");
  return {scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(size)};
}

bool Packer::unpack(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  LZ4F_dctx* d = unpacker_.get();
  // The frame must say it holds exactly `out`'s size, and must end where `packed` ends.
  LZ4F_frameInfo_t info{};
  std::size_t read = packed.size();
  if (LZ4F_isError(LZ4F_getFrameInfo(d, &info, packed.data(), &read)) ||
      info.contentSize != out.size()) {
    LZ4F_resetDecompressionContext(d);
    return false;
  }
  std::size_t written = out.size();
  std::size_t rest = packed.size() - read;
  LZ4F_decompressOptions_t options{};
  options.stableDst = 1;
  const std::size_t hint =
      LZ4F_decompress(d, out.data(), &written, packed.data() + read, &rest, &options);
  const bool whole =
      !LZ4F_isError(hint) && hint == 0 && written == out.size() && read + rest == packed.size();
  if (!whole) LZ4F_resetDecompressionContext(d);
  return whole;
}

}  // namespace pictures
