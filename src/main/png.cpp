#include "main/png.hpp"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <limits>

#include "main/whole_file.hpp"
#include "pen/cairo.hpp"
#include "pen/stop.hpp"

namespace tools::png {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kColourRgba = 6;
constexpr std::uint32_t kMaxSide = 0x7fffffff;

// straight[a][c]: the straight value of premultiplied colour c under alpha a, rounded to nearest;
// a colour under alpha 0 becomes 0.
using StraightTable = std::array<std::array<std::uint8_t, 256>, 256>;

const StraightTable& straight_table() {
  static const StraightTable table = [] {
    StraightTable t{};
    for (unsigned a = 1; a < 256; ++a) {
      for (unsigned c = 0; c < 256; ++c) {
        const unsigned v = (c * 255 + a / 2) / a;
        t[a][c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
      }
    }
    return t;
  }();
  return table;
}

// Copies one row into straight RGBA bytes. The plain copy or swizzle runs over every row; the
// division only in rows that hold a pixel that is not opaque, which in a film frame are few.
void straighten_row(const std::uint8_t* src, Layout layout, std::uint32_t width,
                    std::uint8_t* dst) {
  if (layout == Layout::Rgba) {
    std::memcpy(dst, src, std::size_t{width} * 4);
  } else {
    pen::swap_red_blue(src, dst, std::size_t{width} * 4);
  }
  // A row of opaque pixels needs no division; whole words keep the check vectorised.
  std::uint32_t all_words = 0xffffffffu;
  for (std::uint32_t x = 0; x < width; ++x) {
    std::uint32_t word;
    std::memcpy(&word, dst + 4 * std::size_t{x}, 4);
    all_words &= word;
  }
  if (all_words >> 24 == 0xff) return;
  const StraightTable& table = straight_table();
  for (std::uint32_t x = 0; x < width; ++x) {
    std::uint8_t* p = dst + 4 * std::size_t{x};
    if (p[3] == 0xff) continue;
    const auto& t = table[p[3]];
    p[0] = t[p[0]];
    p[1] = t[p[1]];
    p[2] = t[p[2]];
  }
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// Appends a chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data,
               std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  put_u32(out, libdeflate_crc32(0, out.data() + type_at, 4 + size));
}

}  // namespace

void Encoder::FreeCompressor::operator()(libdeflate_compressor* c) const {
  libdeflate_free_compressor(c);
}

Encoder::Encoder(int level, Filter filter)
    : compressor_(libdeflate_alloc_compressor(level)), filter_(filter) {
  if (!compressor_) pen::stop("png compressor");
}

Encoder::~Encoder() = default;
Encoder::Encoder(Encoder&&) noexcept = default;
Encoder& Encoder::operator=(Encoder&&) noexcept = default;

std::vector<std::uint8_t> Encoder::encode(const ImageView& image) {
  const std::uint32_t w = image.width, h = image.height;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || image.data == nullptr ||
      image.stride < std::size_t{w} * 4) {
    pen::stop("png size");
  }
  const std::size_t row_bytes = 1 + std::size_t{w} * 4;
  if (row_bytes > std::numeric_limits<std::size_t>::max() / h) pen::stop("png size");

  rows_.resize(row_bytes * h);
  const std::uint8_t filter_byte = filter_ == Filter::Up ? 2 : 0;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* row = rows_.data() + row_bytes * y;
    row[0] = filter_byte;
    straighten_row(image.data + image.stride * y, image.layout, w, row + 1);
  }
  if (filter_ == Filter::Up) {
    // Bottom up, so each row is still unfiltered when the one below subtracts it.
    for (std::uint32_t y = h - 1; y > 0; --y) {
      std::uint8_t* row = rows_.data() + row_bytes * y;
      const std::uint8_t* above = row - row_bytes;
      for (std::size_t i = 1; i < row_bytes; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    }
  }

  const std::size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), rows_.size());
  if (bound > packed_room_) {
    packed_.reset();  // before its successor is made, so that the two are never held at once
    packed_ = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    packed_room_ = bound;
  }
  const std::size_t packed_size = libdeflate_zlib_compress(
      compressor_.get(), rows_.data(), rows_.size(), packed_.get(), packed_room_);
  if (packed_size == 0 || packed_size > kMaxSide) pen::stop("png size");

  std::vector<std::uint8_t> out;
  out.reserve(kSignature.size() + 25 + 12 + packed_size + 12);
  out.insert(out.end(), kSignature.begin(), kSignature.end());
  const std::array<std::uint8_t, 13> header = {
      static_cast<std::uint8_t>(w >> 24),
      static_cast<std::uint8_t>(w >> 16),
      static_cast<std::uint8_t>(w >> 8),
      static_cast<std::uint8_t>(w),
      static_cast<std::uint8_t>(h >> 24),
      static_cast<std::uint8_t>(h >> 16),
      static_cast<std::uint8_t>(h >> 8),
      static_cast<std::uint8_t>(h),
      8,
      kColourRgba,
      0,
      0,
      0};  // bit depth, colour type, deflate, adaptive filters, no interlace
  put_chunk(out, "IHDR", header.data(), header.size());
  put_chunk(out, "IDAT", packed_.get(), packed_size);
  put_chunk(out, "IEND", nullptr, 0);
  return out;
}

std::optional<std::string> Encoder::write_file(const std::filesystem::path& path,
                                               const ImageView& image) {
  return write_whole_file(path, encode(image));
}

std::vector<std::uint8_t> encode(const ImageView& image) { return Encoder{}.encode(image); }

std::optional<std::string> write_file(const std::filesystem::path& path, const ImageView& image) {
  return Encoder{}.write_file(path, image);
}

}  // namespace tools::png
