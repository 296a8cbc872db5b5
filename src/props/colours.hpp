/*
 * Gives the drawing code its palette as compile-time constants in 0–255 channels, so a tint shared
 * by several props changes in one place. Only the candy shades are worked out at run time, by a
 * function that turns a colour number into a matching set.
 */
#pragma once
// The colours of the props: named colours and the five candy colourings.

#include <array>
#include <cstdint>

#include "pen/colour.hpp"

namespace props {

using pen::Colour;
using pen::hex;
using pen::rgb8;

inline constexpr Colour kInk = rgb8(61, 20, 40);
inline constexpr Colour kSoil = rgb8(122, 83, 54);
inline constexpr Colour kSoilEdge = rgb8(87, 57, 33);
inline constexpr Colour kStem = rgb8(78, 138, 58);
inline constexpr Colour kLeaf = rgb8(134, 197, 101);
inline constexpr Colour kBushDark = rgb8(63, 122, 51);
inline constexpr Colour kBushMid = rgb8(111, 176, 85);
inline constexpr Colour kBushLight = rgb8(140, 203, 110);
inline constexpr Colour kHeart = rgb8(240, 86, 123);
inline constexpr Colour kHeartEdge = rgb8(185, 50, 89);
inline constexpr Colour kGold = rgb8(255, 212, 92);
inline constexpr Colour kCrumb = rgb8(138, 98, 66);
inline constexpr Colour kGlow = rgb8(255, 224, 138);
inline constexpr Colour kBerry = rgb8(217, 48, 79);
inline constexpr Colour kBerryEdge = rgb8(156, 27, 56);
inline constexpr Colour kBerryLeaf = rgb8(94, 158, 72);
inline constexpr Colour kBerryLeafEdge = rgb8(62, 114, 48);
inline constexpr Colour kPaper = rgb8(255, 250, 240);
inline constexpr Colour kLetterRed = rgb8(201, 64, 47);
// Three-quarters opaque, so the colour beneath tints the highlight; it has to be filled after the
// body it lies on.
inline constexpr Colour kShine = rgb8(255, 255, 255, 0.75f);

// One candy's set: main fills the sweet, light the wrapper and swirl, dark the outlines and
// creases.
struct CandyColours {
  Colour main, light, dark;
  friend constexpr bool operator==(const CandyColours&, const CandyColours&) = default;
};

// The colours of candy number `colour`, taken modulo 5; dark is main × 0.72.
CandyColours candy_colours(std::uint8_t colour);

}  // namespace props
