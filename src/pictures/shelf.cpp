#include "pictures/shelf.hpp"

#include <xxhash.h>

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

#include "art/look.hpp"
#include "pen/stop.hpp"

namespace pictures {

namespace {

// The kept bytes start with this mark and six little-endian 32-bit numbers: the whole picture's
// width and height, the cut's left and top, its width and height. The packed pixels follow, and
// last an XXH3 checksum of everything before it, little-endian: a changed bit anywhere, in the
// numbers or in the pixels, is caught before anything is unpacked.
constexpr std::string_view kMark = "borvcut3";
constexpr std::size_t kHeader = kMark.size() + 6 * 4;
constexpr std::size_t kChecksum = 8;
// LZ4 makes at most 255 bytes of one packed byte (a match of the longest run per byte of its
// length): a file too short for the pixels its header claims is damaged.
constexpr std::uint64_t kMostUnpackedPerByte = 255;

struct Header {
  std::uint32_t whole_width = 0, whole_height = 0, left = 0, top = 0, width = 0, height = 0;
};

void put_u32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{at[i]} << (8 * i);
  return v;
}

std::uint64_t checksum_of(std::span<const std::uint8_t> bytes) {
  return XXH3_64bits(bytes.data(), bytes.size());
}

// The header of `kept`, checked against the whole picture's size `whole` (every number, the
// file's length and the checksum) before anything is made of it; nothing when it fails.
std::optional<Header> header_of(std::span<const std::uint8_t> kept, pen::Extent whole) {
  if (kept.size() < kHeader + kChecksum ||
      std::memcmp(kept.data(), kMark.data(), kMark.size()) != 0) {
    return std::nullopt;
  }
  const std::uint8_t* n = kept.data() + kMark.size();
  const Header h{get_u32(n),      get_u32(n + 4),  get_u32(n + 8),
                 get_u32(n + 12), get_u32(n + 16), get_u32(n + 20)};
  const auto fits = [](std::uint32_t at, std::uint32_t length, std::uint32_t whole) {
    return length >= 1 && std::uint64_t{at} + length <= whole;
  };
  if (h.whole_width != whole.width || h.whole_height != whole.height ||
      !fits(h.left, h.width, h.whole_width) || !fits(h.top, h.height, h.whole_height)) {
    return std::nullopt;
  }
  const std::size_t packed = kept.size() - kHeader - kChecksum;
  if (std::uint64_t{4} * h.width * h.height > kMostUnpackedPerByte * packed) return std::nullopt;
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < kChecksum; ++i) {
    stored |= std::uint64_t{kept[kept.size() - kChecksum + i]} << (8 * i);
  }
  if (checksum_of(kept.first(kept.size() - kChecksum)) != stored) return std::nullopt;
  return h;
}

// The cut the kept bytes hold, for a whole picture of `whole`, or nothing when they are damaged.
std::optional<Cut> unpack(std::span<const std::uint8_t> kept, pen::Extent whole, Packer& packer) {
  const std::optional<Header> h = header_of(kept, whole);
  if (!h) return std::nullopt;
  Cut cut;
  cut.pixels.width = h->width;
  cut.pixels.height = h->height;
  cut.pixels.rgba.resize(std::size_t{4} * h->width * h->height);
  if (!packer.unpack(kept.subspan(kHeader, kept.size() - kHeader - kChecksum), cut.pixels.rgba)) {
    return std::nullopt;
  }
  cut.left = h->left;
  cut.top = h->top;
  cut.whole_width = h->whole_width;
  cut.whole_height = h->whole_height;
  cut.crop = crop_of(h->left, h->top, h->width, h->height, h->whole_width, h->whole_height);
  return cut;
}

// The whole picture's size that kept bytes of this shelf's own say they hold.
pen::Extent whole_of(std::span<const std::uint8_t> kept) {
  if (kept.size() < kHeader) return {};
  return {get_u32(kept.data() + kMark.size()), get_u32(kept.data() + kMark.size() + 4)};
}

}  // namespace

Shelf::Shelf(std::size_t budget) : budget_(budget) {}

std::optional<Cut> Shelf::find(const Key& key, double now) {
  const Cache<std::vector<std::uint8_t>>::Entry* entry = cuts_.use(key, now);
  if (!entry) return std::nullopt;
  // Only this shelf wrote these bytes, and checked them if they came from elsewhere.
  std::optional<Cut> cut = unpack(entry->image, whole_of(entry->image), packer_);
  if (!cut) pen::stop("picture packer");
  ++found_;
  return cut;
}

std::span<const std::uint8_t> Shelf::put(const Key& key, const Cut& cut, double now) {
  const auto& entry = cuts_.get(key, now, [&](const Key&) {
    const std::vector<std::uint8_t> packed = packer_.pack(cut.pixels.rgba);
    std::vector<std::uint8_t> kept(kHeader + packed.size() + kChecksum);
    std::memcpy(kept.data(), kMark.data(), kMark.size());
    std::uint8_t* n = kept.data() + kMark.size();
    const std::array<std::uint32_t, 6> numbers{
        cut.whole_width, cut.whole_height, cut.left, cut.top, cut.pixels.width, cut.pixels.height};
    for (std::size_t i = 0; i < numbers.size(); ++i) put_u32(n + 4 * i, numbers[i]);
    std::memcpy(kept.data() + kHeader, packed.data(), packed.size());
    const std::uint64_t sum = checksum_of({kept.data(), kept.size() - kChecksum});
    for (std::size_t i = 0; i < kChecksum; ++i) {
      kept[kept.size() - kChecksum + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    const std::size_t bytes = kept.size();
    return Cache<std::vector<std::uint8_t>>::Entry{
        .image = std::move(kept), .crop = cut.crop, .bytes = bytes};
  });
  const std::span<const std::uint8_t> kept = entry.image;
  cuts_.trim(budget_);  // never lets the entry just made go
  return kept;
}

std::optional<Cut> Shelf::take(const Key& key, std::span<const std::uint8_t> kept, RenderSize size,
                               double now) {
  std::optional<Cut> cut = unpack(kept, extent(key.picture, size), packer_);
  if (!cut) return std::nullopt;
  cuts_.get(key, now, [&](const Key&) {
    return Cache<std::vector<std::uint8_t>>::Entry{
        .image = {kept.begin(), kept.end()}, .crop = cut->crop, .bytes = kept.size()};
  });
  cuts_.trim(budget_);
  return cut;
}

std::string kept_name(const stage::Picture& picture, RenderSize size) {
  const auto n = [](auto v) { return std::to_string(static_cast<unsigned long long>(v)); };
  const auto snack = [&](const stage::Snack& s) {
    return n(static_cast<unsigned>(s.kind)) + "-" + n(s.colour);
  };
  if (const stage::BearPicture* bear = picture.bear()) {
    // By what the bear looks like, so that the pictures that look alike share one drawing.
    std::string hex(16, '0');
    std::uint64_t d = art::digest(art::look_of(*bear));
    for (auto c = hex.rbegin(); c != hex.rend(); ++c, d >>= 4) *c = "0123456789abcdef"[d & 15];
    return "bear-" + hex + "-" + n(size.bear_pixels);
  }
  const stage::PropKind& prop = *picture.prop();
  // A prop's scale by the bits of its float, so that no two scales share a name.
  return "prop-" + n(static_cast<unsigned>(prop.code)) + "-" + snack(prop.snack) + "-" +
         n(prop.side) + "-" + n(std::bit_cast<std::uint32_t>(size.prop_scale));
}

}  // namespace pictures
