/*
 * Packs a picture into one integer for hashing, with separate bits for each field so that a change
 * in one cannot cancel a change in another.
 */
#include "stage/picture.hpp"

namespace stage {

namespace {

std::uint64_t snack_code(Snack snack) {
  return snack.is_berry() ? 0xffu : snack.colour;  // 8 bits
}

}  // namespace

std::uint64_t picture_code(const Picture& picture) {
  if (const BearPicture* bear = picture.bear()) {
    return (std::uint64_t{bear->little} << 40) |
           (std::uint64_t{static_cast<std::uint8_t>(bear->pose.code)} << 32) |
           (snack_code(bear->pose.snack) << 24) | (std::uint64_t{bear->level} << 16) |
           (std::uint64_t{bear->frame} << 8);
  }
  const PropKind& prop = *picture.prop();
  // Bear codes reach no higher than bit 40, so bit 48 keeps props apart from them.
  return (1ULL << 48) | (std::uint64_t{static_cast<std::uint8_t>(prop.code)} << 16) |
         (snack_code(prop.snack) << 8) | std::uint64_t{prop.side};
}

}  // namespace stage
