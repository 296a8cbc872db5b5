/*
 * Draws the berry and the candy, works out the candy's shades, and draws the soil mound that the
 * sprout and the bush stand in. Shapes are laid out in design units around the origin and placed
 * by the caller's transform. Each is painted from back to front, so reordering the calls changes
 * what is hidden.
 */
#include <algorithm>
#include <array>

#include "pen/curves.hpp"
#include "props/colours.hpp"
#include "props/props.hpp"

namespace props {

using pen::Affine;
using pen::Pen;
using pen::Point;

CandyColours candy_colours(std::uint8_t colour) {
  constexpr std::array<std::array<Colour, 2>, 5> kCandies{{
      {hex(0xf0567b), hex(0xffd3df)},
      {hex(0x3fa7d6), hex(0xd2f0ff)},
      {hex(0xf2a33a), hex(0xffefc9)},
      {hex(0x7bc25a), hex(0xe4f8d6)},
      {hex(0x9b6bd3), hex(0xecddff)},
  }};
  // Numbers past the table wrap round: 7 % 5 picks entry 2.
  const auto [main, light] = kCandies[colour % kCandies.size()];
  // Darkens only the colour channels, 0.5 becoming 0.36, and keeps alpha at 1 so outlines stay
  // opaque.
  const Colour dark{std::min(main.r * 0.72f, 1.0f), std::min(main.g * 0.72f, 1.0f),
                    std::min(main.b * 0.72f, 1.0f), 1};
  return {main, light, dark};
}

namespace {

void berry(const Pen& pen, const Affine& t) {
  const pen::Path body = pen::oval(-7.6f, -5.8f, 15.2f, 15.6f);
  pen.fill(body, kBerry, t);
  pen.stroke(body, kBerryEdge, t, 1.8f);
  pen.fill(pen::oval(-4.7f, -2.1f, 3.8f, 3), kShine, t);
  const pen::Path leaf = pen::oval(-1.9f, -8.2f, 3.8f, 8);
  for (float turn : {-42.0f, 0.0f, 42.0f}) {
    // Turning comes before moving: the leaf's foot lies almost on the origin, so the three fan out
    // from one spot, which is then lifted to the berry's top.
    const Affine at = Affine().rotate(turn).translate(0, -4).then(t);
    pen.fill(leaf, kBerryLeaf, at);
    pen.stroke(leaf, kBerryLeafEdge, at, 1);
  }
}

void candy(const Pen& pen, std::uint8_t colour, const Affine& t) {
  const CandyColours c = candy_colours(colour);
  constexpr std::array<Point, 6> kLeftTwist{
      {{-8, 0}, {-14, -5}, {-19.5, -8.5}, {-18, 0}, {-19.5, 8.5}, {-14, 5}}};
  constexpr std::array<Point, 2> kLeftCrease{{
      {-11, 0},
      {-15.5, 0},
  }};
  // The right side is the left one with x negated, so both twists are edited through one set of
  // points.
  for (float side : {1.0f, -1.0f}) {
    std::array<Point, 6> twist = kLeftTwist;
    std::array<Point, 2> crease = kLeftCrease;
    for (Point& p : twist) p.x *= side;
    for (Point& p : crease) p.x *= side;
    const pen::Path wrapper = pen::smooth_closed(twist);
    pen.fill(wrapper, c.light, t);
    pen.stroke(wrapper, c.dark, t, 1.8f);
    pen.stroke(pen::smooth_open(crease), c.dark, t, 1.2f);
  }
  // Drawn after the wrappers to hide their inner ends: they begin 8 units from the centre, inside
  // the sweet's radius of 10.4.
  const pen::Path sweet = pen::oval(-10.4f, -10.4f, 20.8f, 20.8f);
  pen.fill(sweet, c.main, t);
  constexpr std::array<Point, 3> kSwirlArm{{
      {0, 0},
      {3.6, -3.4},
      {4.2, -8.2},
  }};
  const pen::Path arm = pen::smooth_open(kSwirlArm);
  for (float turn : {0.0f, 120.0f, -120.0f})
    pen.stroke(arm, c.light, Affine().rotate(turn).then(t), 3);
  // Stroked after the swirl, whose rounded tips reach about 10.7 units out and would otherwise
  // show over the edge.
  pen.stroke(sweet, c.dark, t, 2);
  pen.fill(pen::oval(-6.2f, -6.5f, 4.4f, 3), kShine, t);
}

}  // namespace

void snack(const Pen& pen, stage::Snack snack, const Affine& t) {
  if (snack.is_berry()) {
    berry(pen, t);
  } else {
    candy(pen, snack.colour, t);
  }
}

void soil(const Pen& pen, const Affine& t, float r) {
  // Only the width follows r: the shoulders lie at ±9 for r = 15 and ±24 for r = 40, while the
  // heights stay fixed.
  const std::array<Point, 6> mound{
      {{-r, 0}, {-0.6f * r, -4.5f}, {0, -6.5f}, {0.6f * r, -4.5f}, {r, 0}, {0, 1.5f}}};
  const pen::Path path = pen::smooth_closed(mound);
  pen.fill(path, kSoil, t);
  pen.stroke(path, kSoilEdge, t, 1.8f);
}

}  // namespace props
