#pragma once
// PNG files of premultiplied pixel buffers: 8-bit RGBA (colour type 6) with straight alpha.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace tools::png {

// How the premultiplied pixels of an image are laid out in memory.
enum class Layout {
  Rgba,         // bytes R, G, B, A
  CairoArgb32,  // native-endian 32-bit words 0xAARRGGBB (Cairo's CAIRO_FORMAT_ARGB32)
};

// A premultiplied image, top row first; `stride` is the distance in bytes between rows.
struct ImageView {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t stride = 0;
  const std::uint8_t* data = nullptr;
  Layout layout = Layout::Rgba;
};

// The PNG row filter applied to every row.
enum class Filter { None, Up };

// A reusable PNG compressor: keeps its deflate state and scratch buffers between images.
// One object per thread; an object is not safe to share between threads.
class Encoder {
 public:
  // An encoder at libdeflate `level` (1 to 12) with `filter`; the defaults suit film frames.
  explicit Encoder(int level = kLevel, Filter filter = kFilter);
  ~Encoder();
  Encoder(Encoder&&) noexcept;
  Encoder& operator=(Encoder&&) noexcept;

  // The PNG file bytes of the image, alpha divided back out (straight RGBA8). The image must be
  // 1 to 2^31 - 1 pixels wide and high with a stride of at least 4 × width.
  std::vector<std::uint8_t> encode(const ImageView& image);

  // Writes the PNG file, replacing any file of that name; no value on success, else the system's
  // description of the error.
  std::optional<std::string> write_file(const std::filesystem::path& path, const ImageView& image);

  // Measured on the film's own frames (a flat screen, two windows, one or two bears and their
  // props): level 1 without a filter compresses a frame in 6.5 ms, level 2 with the filter UP in
  // 10.9 ms, for files 28 KB against 26 KB. Compressing is most of a film's time, so the faster
  // one wins; on busier synthetic frames the size gap grows to a third.
  static constexpr int kLevel = 1;
  static constexpr Filter kFilter = Filter::None;

 private:
  struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const;
  };
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;
  Filter filter_;
  std::vector<std::uint8_t> rows_;    // each row: its filter byte, then straight RGBA
  // The zlib stream, with room for the worst case: a few percent of it is written for a film's
  // frame, so it is left uninitialised, and only the pages written take memory.
  std::unique_ptr<std::uint8_t[]> packed_;
  std::size_t packed_room_ = 0;
};

// The PNG file bytes of the image with a fresh default encoder (see `Encoder::encode`).
std::vector<std::uint8_t> encode(const ImageView& image);

// Writes the PNG file (replacing any file of that name); returns an empty optional on success or
// the system's description of the error (e.g. strerror text) on failure.
std::optional<std::string> write_file(const std::filesystem::path& path, const ImageView& image);

}  // namespace tools::png
