#include "pictures/shelf.hpp"

#include <utility>

namespace pictures {

Shelf::Shelf(std::size_t budget) : budget_(budget) {}

std::optional<Cut> Shelf::find(const Key& key, double now) {
  const Cache<Packed>::Entry* entry = cuts_.use(key, now);
  if (!entry) return std::nullopt;
  const Packed& packed = entry->image;
  Cut cut;
  cut.pixels.width = packed.width;
  cut.pixels.height = packed.height;
  cut.pixels.rgba.resize(std::size_t{4} * packed.width * packed.height);
  packer_.unpack(packed.bytes, cut.pixels.rgba);
  cut.crop = entry->crop;
  cut.left = packed.left;
  cut.top = packed.top;
  ++found_;
  return cut;
}

void Shelf::put(const Key& key, const Cut& cut, double now) {
  cuts_.get(key, now, [&](const Key&) {
    Packed packed{.width = cut.pixels.width,
                  .height = cut.pixels.height,
                  .left = cut.left,
                  .top = cut.top,
                  .bytes = packer_.pack(cut.pixels.rgba)};
    const std::size_t bytes = packed.bytes.size();
    return Cache<Packed>::Entry{.image = std::move(packed), .crop = cut.crop, .bytes = bytes};
  });
  cuts_.trim(budget_);
}

}  // namespace pictures
