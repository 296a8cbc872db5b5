#pragma once
// PNG files read back with libpng, an independent decoder that checks every CRC on the way.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools::testing {

using Rgba = std::array<std::uint8_t, 4>;

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::vector<Rgba> pixels;  // straight RGBA, top row first
  bool ok = false;           // false when libpng refused the file
  bool rgba8 = false;        // the file itself is 8-bit RGBA

  Rgba at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

// Decodes a PNG file in memory.
Decoded decode_png(const std::vector<std::uint8_t>& file);
// Decodes a PNG file on disk.
Decoded decode_png_file(const std::filesystem::path& path);

}  // namespace tools::testing
