// A picture kept between runs, read back from bytes anyone could have put in the file. The
// first byte chooses the picture asked for (a bear or a prop) and whether to mend the checksum,
// so that the checks behind it are reached too; the rest are the kept bytes.

#include <xxhash.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/shelf.hpp"

namespace {

// The pictures the seeds were kept for.
const pictures::Key kBear{stage::BearPicture{.pose = stage::PoseCode::Walk, .frame = 0}, 1};
constexpr pictures::RenderSize kBearSize{.bear_pixels = 40, .prop_scale = 0};
const pictures::Key kProp{stage::PropKind(stage::PropCode::Heart), 1};
constexpr pictures::RenderSize kPropSize{.bear_pixels = 0, .prop_scale = 1.0f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool prop = data[0] & 1;
  const bool mend = data[0] & 2;
  std::vector<std::uint8_t> kept(data + 1, data + size);
  if (mend && kept.size() >= 8) {
    const std::uint64_t sum = XXH3_64bits(kept.data(), kept.size() - 8);
    for (std::size_t i = 0; i < 8; ++i) {
      kept[kept.size() - 8 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
  }
  static pictures::Shelf shelf(std::size_t{1} << 20);
  const std::optional<pictures::Cut> cut =
      shelf.take(prop ? kProp : kBear, kept, prop ? kPropSize : kBearSize, 0);
  if (cut) {
    // What comes back must be a whole cut inside the picture asked for.
    const pen::Extent whole =
        pictures::extent((prop ? kProp : kBear).picture, prop ? kPropSize : kBearSize);
    if (cut->pixels.rgba.size() != std::size_t{4} * cut->pixels.width * cut->pixels.height ||
        cut->left + cut->pixels.width > whole.width ||
        cut->top + cut->pixels.height > whole.height) {
      __builtin_trap();
    }
    // Taken cuts are shelved: finding one again unpacks the same bytes.
    if (!shelf.find(prop ? kProp : kBear, 1)) __builtin_trap();
  }
  shelf.clear();
  return 0;
}
