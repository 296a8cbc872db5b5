/*
 * Turns a prop kind and a scale into a finished image. The render function sizes a canvas from the
 * kind's box, gives the pen a transform from design units to pixels, and hands over to a
 * dispatcher that picks an origin inside the box and calls that kind's drawing function. Those
 * functions work in design units with y pointing down, and what they paint later covers what came
 * before, so the order of their calls is the layering.
 */
#include <array>
#include <cmath>
#include <limits>

#include "pen/canvas.hpp"
#include "pen/curves.hpp"
#include "pen/stop.hpp"
#include "props/colours.hpp"
#include "props/props.hpp"

namespace props {

using pen::Affine;
using pen::Pen;
using pen::Point;
using stage::PropCode;

namespace {

// Rounds up so that a partly covered last pixel is kept: 1.5 × 33 units is 49.5, giving 50. Zero
// and negative products give 2.
std::uint32_t pixels_for(float scale, double units) {
  const float v = std::ceil(scale * static_cast<float>(units));
  // The negated comparison also stops on NaN, which fails every comparison; a plain v > max would
  // let it through to the cast.
  if (!(v <= static_cast<float>(std::numeric_limits<std::int32_t>::max()))) pen::stop("prop size");
  return std::max<std::uint32_t>(v > 0 ? static_cast<std::uint32_t>(v) : 0, 2);
}

void shadow(const Pen& pen, const Affine& at) {
  pen.fill(pen::oval(-56, -4.5f, 112, 9), pen::with_alpha(kInk, 0.08f), at);
}

void sprout(const Pen& pen, const Affine& at) {
  constexpr std::array<Point, 3> kStem{{
      {0, -3},
      {1.5, -12},
      {0, -21},
  }};
  constexpr std::array<Point, 5> kLeftLeaf{
      {{0, -20}, {-5, -29}, {-15, -32}, {-13, -23}, {-6, -18.5}}};
  // The qualifier is needed because the local point array kStem hides the colour of the same name.
  pen.stroke(pen::smooth_open(kStem), props::kStem, at, 3.2f);
  for (float side : {1.0f, -1.0f}) {
    std::array<Point, 5> leaf = kLeftLeaf;
    for (Point& p : leaf) p.x *= side;
    const pen::Path shape = pen::smooth_closed(leaf);
    pen.fill(shape, kLeaf, at);
    pen.stroke(shape, props::kStem, at, 1.8f);
  }
  // The mound goes last to bury the stem's foot: the stem starts at y = -3, while the mound rises
  // to -6.5.
  soil(pen, at, 15);
}

void bush(const Pen& pen, const Affine& at) {
  struct Oval {
    float x, y, w, h;
  };
  constexpr std::array<Oval, 6> kDark{{
      {-64.4, -59.4, 52.8, 50.8},
      {11.6, -59.4, 52.8, 50.8},
      {-56.4, -87.4, 52.8, 50.8},
      {4.6, -87.4, 52.8, 50.8},
      {-29.4, -104.28, 58.8, 56.56},
      {-33.4, -68.12, 66.8, 64.24},
  }};
  // Each 2.4 units inside its dark oval, which is left as a rim.
  constexpr std::array<Oval, 6> kMid{{
      {-62, -57, 48, 46},
      {14, -57, 48, 46},
      {-54, -85, 48, 46},
      {7, -85, 48, 46},
      {-27, -101.88, 54, 51.76},
      {-31, -65.72, 62, 59.44},
  }};
  constexpr std::array<Oval, 4> kLight{
      {{-45, -75.7, 22, 15.4}, {-19, -94.8, 28, 19.6}, {18, -77, 20, 14}, {-20, -56.4, 24, 16.8}}};
  constexpr std::array<Point, 5> kLeafMarks{
      {{-31, -44}, {1, -62}, {25, -38}, {-7, -22}, {39, -68}}};
  soil(pen, at, 40);
  // All dark ovals go down before the first mid one, so mid ovals cover their neighbours' rims
  // where they overlap and the clump reads as one outlined mass.
  for (const Oval& o : kDark) pen.fill(pen::oval(o.x, o.y, o.w, o.h), kBushDark, at);
  for (const Oval& o : kMid) pen.fill(pen::oval(o.x, o.y, o.w, o.h), kBushMid, at);
  for (const Oval& o : kLight) pen.fill(pen::oval(o.x, o.y, o.w, o.h), kBushLight, at);
  for (Point m : kLeafMarks) {
    // A shallow dip 10 units wide: the mark at (-31, -44) runs through (-26, -40.5) to (-21, -44).
    const std::array<Point, 3> mark{{m, m + Point{5, 3.5f}, m + Point{10, 0}}};
    pen.stroke(pen::smooth_open(mark), kBushDark, at, 1.8f);
  }
}

void heart(const Pen& pen, const Affine& at) {
  pen::Path p;
  // The outline starts and ends at the bottom tip, with the cleft at (0, -6.5). The last two
  // curves mirror the first two in reverse order, so a change to one side needs its counterpart on
  // the other.
  p.move_to({0, 11});
  p.cubic_to({-15, 1}, {-13, -11}, {-6, -11});
  p.cubic_to({-2.5f, -11}, {-0.8f, -8.8f}, {0, -6.5f});
  p.cubic_to({0.8f, -8.8f}, {2.5f, -11}, {6, -11});
  p.cubic_to({13, -11}, {15, 1}, {0, 11});
  p.close();
  pen.fill(p, kHeart, at);
  pen.stroke(p, kHeartEdge, at, 2);
  pen.fill(pen::oval(-8.3f, -7.7f, 4.6f, 3.4f), kShine, at);
}

void sparkle(const Pen& pen, const Affine& at) {
  // Four points of radius 9 on the axes, waist of radius 2.6 on the diagonals.
  constexpr float d = 1.8385f;
  // The diagonal points have both coordinates at 2.6 / √2 ≈ 1.8385, which puts them 2.6 from the
  // centre.
  constexpr std::array<Point, 8> kStar{
      {{0, -9}, {d, -d}, {9, 0}, {d, d}, {0, 9}, {-d, d}, {-9, 0}, {-d, -d}}};
  pen.fill(pen::polyline(kStar, pen::Ends::Closed), kGold, at);
}

void crumb(const Pen& pen, const Affine& at) {
  pen.fill(pen::oval(-3, -2.4f, 6, 4.8f), kCrumb, at);
}

void glow(const Pen& pen, const Affine& at) {
  // Overlapping translucent discs: a soft glow with a bright core.
  constexpr std::array<std::array<float, 2>, 5> kDiscs{
      {{12, 0.05f}, {9, 0.08f}, {6, 0.16f}, {3.6f, 0.4f}, {1.9f, 1}}};
  // Widest first, so opacity builds inwards: 0.05 in the outer ring, then 1 - 0.95 × 0.92 ≈ 0.13
  // where two discs overlap, up to the solid core.
  for (auto [r, alpha] : kDiscs)
    pen.fill(pen::circle({0, 0}, r), pen::with_alpha(kGlow, alpha), at);
}

void draw(const Pen& pen, stage::PropKind kind, const stage::Box& box) {
  const auto w = static_cast<float>(box.width), h = static_cast<float>(box.height);
  const Affine centre = Affine().translate(w / 2, h / 2);
  // Standing props have their origin on the ground line, 3% of the height above the box's bottom
  // edge, which leaves room for the mound's underside and its outline.
  const Affine ground = Affine().translate(w / 2, 0.97f * h);
  switch (kind.code) {
    case PropCode::Shadow:
      return shadow(pen, centre);
    case PropCode::Snack:
      return snack(pen, kind.snack, centre);
    case PropCode::Sprout:
      return sprout(pen, ground);
    case PropCode::Bush:
      return bush(pen, ground);
    case PropCode::Heart:
      return heart(pen, centre);
    case PropCode::Sparkle:
      return sparkle(pen, centre);
    case PropCode::Crumb:
      return crumb(pen, centre);
    case PropCode::Glow:
      return glow(pen, centre);
    case PropCode::Bubble:
      // Takes no transform because its coordinates already count from the box's top-left corner.
      return bubble(pen, kind.side);
  }
}

}  // namespace

// Also what sizes the canvas in render, so the two agree; an oversized scale stops here too,
// before any drawing.
pen::Extent extent(stage::PropKind kind, float scale) {
  const stage::Box box = stage::box(kind);
  return {pixels_for(scale, box.width), pixels_for(scale, box.height)};
}

pen::Pixels render(stage::PropKind kind, float scale, std::vector<std::uint8_t> storage) {
  const pen::Extent size = extent(kind, scale);
  std::optional<pen::Canvas> canvas = pen::Canvas::create(size, std::move(storage));
  if (!canvas) pen::stop("prop size");
  // A scale of zero (or below) leaves nothing to draw: the image stays transparent.
  if (scale > 0) {
    // Uses the scale as given rather than size divided by box, so rounding the size up adds spare
    // room at the right and bottom instead of stretching the prop.
    const Pen pen(*canvas, Affine().scale(scale, scale));
    draw(pen, kind, stage::box(kind));
  }
  return canvas->take_pixels();
}

}  // namespace props
