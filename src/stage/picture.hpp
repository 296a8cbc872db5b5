#pragma once
// What a sprite shows: a bear picture or a prop picture. A `Picture` holds only what changes the
// drawn image, so it is the key of every image cache; `Sprite` places one on the screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

#include "stage/bear.hpp"
#include "stage/pose.hpp"

namespace stage {

enum class PropCode : std::uint8_t {
  Shadow,
  Snack,
  Sprout,
  Bush,
  Heart,
  Sparkle,
  Crumb,
  Glow,
  Bubble,
};

inline constexpr std::size_t kPropCount = 9;

// The picture of a prop: its code plus what it carries (the snack of a `Snack`, the side flag of
// a `Bubble`); the fields a kind does not carry stay at their defaults.
struct PropKind {
  PropCode code = PropCode::Shadow;
  Snack snack{};      // `Snack` only
  bool side = false;  // `Bubble` only: set when the bubble sits on the bear's left

  constexpr PropKind() = default;
  constexpr PropKind(PropCode c) : code(c) {}  // NOLINT(google-explicit-constructor)
  static constexpr PropKind snack_of(Snack s) {
    PropKind k(PropCode::Snack);
    k.snack = s;
    return k;
  }
  static constexpr PropKind bubble(bool side) {
    PropKind k(PropCode::Bubble);
    k.side = side;
    return k;
  }
  friend constexpr bool operator==(const PropKind&, const PropKind&) = default;
};

// A picture's extent in units (a prop's at prop scale 1) and its anchor: the point of it that sits
// at the sprite's position, as fractions of the width from the left and of the height from the top.
struct Box {
  double width, height;
  double anchor_x, anchor_y;
  friend constexpr bool operator==(const Box&, const Box&) = default;
};

// Every bear picture covers the bear's whole design box and stands on the point between its
// feet, 217 of its 226 units down.
inline constexpr Box kBearBox{250, kBearUnits, 0.5, 217.0 / kBearUnits};

struct PropBoxInfo {
  PropCode code;
  Box box;
};

inline constexpr std::array<PropBoxInfo, kPropCount> kPropBoxes{{
    {PropCode::Shadow, {124, 14, 0.5, 0.5}},
    {PropCode::Snack, {44, 26, 0.5, 0.5}},  // a candy; a berry's box is below
    {PropCode::Sprout, {44, 40, 0.5, 0.97}},
    {PropCode::Bush, {136, 112, 0.5, 0.97}},
    {PropCode::Heart, {32, 30, 0.5, 0.5}},
    {PropCode::Sparkle, {20, 20, 0.5, 0.5}},
    {PropCode::Crumb, {8, 8, 0.5, 0.5}},
    {PropCode::Glow, {26, 26, 0.5, 0.5}},
    {PropCode::Bubble, {150, 96, 0.18, 0.97}},  // the side flag moves the anchor to 0.82
}};
static_assert(static_cast<std::size_t>(PropCode::Bubble) + 1 == kPropCount);

inline constexpr Box kBerryBox{24, 32, 0.5, 0.5};

// The box and anchor of a prop picture, in units at prop scale 1.
constexpr Box box(PropKind kind) {
  if (kind.code == PropCode::Snack && kind.snack.is_berry()) return kBerryBox;
  Box b = kPropBoxes[static_cast<std::size_t>(kind.code)].box;
  if (kind.code == PropCode::Bubble && kind.side) b.anchor_x = 0.82;
  return b;
}

// A bear in one frame of one pose, with the pose applied by `level` tenths.
struct BearPicture {
  bool little = false;      // drawn in the little bear's colours
  Pose pose{};              // including the snack of `Eat`
  std::uint8_t level = 10;  // 0 to 10
  std::uint8_t frame = 0;   // 0 to frames(pose) - 1
  friend constexpr bool operator==(const BearPicture&, const BearPicture&) = default;
};

struct Picture {
  std::variant<BearPicture, PropKind> form;

  constexpr Picture() = default;
  constexpr Picture(BearPicture bear) : form(bear) {}  // NOLINT(google-explicit-constructor)
  constexpr Picture(PropKind prop) : form(prop) {}     // NOLINT(google-explicit-constructor)
  // The bear it shows, or null for a prop.
  constexpr const BearPicture* bear() const { return std::get_if<BearPicture>(&form); }
  // The prop it shows, or null for a bear.
  constexpr const PropKind* prop() const { return std::get_if<PropKind>(&form); }
  friend constexpr bool operator==(const Picture&, const Picture&) = default;
};

// The box and anchor of any picture: the bear's box, or its prop's at prop scale 1.
constexpr Box box(const Picture& picture) {
  return picture.bear() ? kBearBox : box(*picture.prop());
}

// One picture placed on the screen for the current instant.
struct Sprite {
  double x = 0, y = 0;  // where the picture's anchor goes, in points, y up
  double scale_x = 1;   // relative to the stage's normal size; negative mirrors
  double scale_y = 1;
  double angle = 0;  // degrees, counter-clockwise
  double alpha = 1;  // 0 to 1
  Picture picture{};
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A small integer that differs for every distinct picture; the basis of its hash.
std::uint64_t picture_code(const Picture& picture);

}  // namespace stage

template <>
struct std::hash<stage::Picture> {
  std::size_t operator()(const stage::Picture& picture) const noexcept {
    // Codes are dense and small; a multiplicative mix spreads them over the buckets.
    return static_cast<std::size_t>(stage::picture_code(picture) * 0x9e3779b97f4a7c15ULL);
  }
};
