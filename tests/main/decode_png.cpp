/*
 * Decodes PNG bytes with libpng into 8-bit RGBA, whatever form the file stored. A file on disk is
 * read whole and takes the same path, so one that can't be opened arrives as no bytes and comes
 * back with ok false.
 */
#include "decode_png.hpp"

#include <png.h>

#include <fstream>
#include <iterator>

namespace tools::testing {

Decoded decode_png(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return out;
  // The file's own format must be noted before the next line asks libpng to convert to RGBA.
  out.rgba8 = image.format == PNG_FORMAT_RGBA;
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(std::size_t{image.width} * image.height);
  out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
  return out;
}

Decoded decode_png_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return decode_png(bytes);
}

}  // namespace tools::testing
