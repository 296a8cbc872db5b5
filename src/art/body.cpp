/*
 * Builds the bear's standing and seated outlines and paints its legs, belly, inner leg shadows and
 * back. Shapes are mostly described for the left side and mirrored about x = 105. Each outline is
 * a single closed loop that goes down the left side, across the bottom and up the mirrored right
 * side, so point order matters and shared points must appear once. The painting functions keep no
 * state and rely on being called from back to front.
 */
#include "art/body.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "art/mirror.hpp"

namespace art {

std::array<Point, 36> slimmed_body(float q) {
  std::array<Point, 36> out = kBodyTable;
  // Only these ten points move, and only sideways. Their target x runs from 58.4 at y = 84.5 to
  // 52.9 at y = 122.2; a quarter of the way down, the root is 0.5 and the target 55.65. A `q` of 0
  // keeps the table and 1 lands on the target. The clamp keeps the root from seeing a negative
  // number.
  for (std::size_t i = 15; i <= 24; ++i) {
    Point& p = out[i];
    const float t = 58.4f - 5.5f * std::sqrt(std::clamp((p.y - 84.5f) / 37.7f, 0.0f, 1.0f));
    p.x += (t - p.x) * q;
  }
  return out;
}

Path body_outline(float slim_left, float slim_right) {
  constexpr std::array<Point, 3> kLeftHip{{kHip, {75, 180.5}, {92, 182}}};
  // Mirrored and in reverse order, because the loop now travels from the crotch outward to the
  // right hip.
  constexpr std::array<Point, 3> kRightHip{
      {mirror(kLeftHip[2]), mirror(kLeftHip[1]), mirror(kLeftHip[0])}};
  const auto left = slimmed_body(slim_left);
  const auto right = slimmed_body(slim_right);
  std::vector<Point> points(left.begin(), left.end());
  for (const auto& part : {std::span<const Point>(kLeftHip), std::span<const Point>(kCrotch),
                           std::span<const Point>(kRightHip)}) {
    points.insert(points.end(), part.begin(), part.end());
  }
  // The right side is walked bottom to top. Index 0 is left out because the loop already began
  // with the left side's top point, and stopping at 1 also keeps the unsigned index from wrapping
  // below zero.
  for (std::size_t i = right.size() - 1; i >= 1; --i) points.push_back(mirror(right[i]));
  return smooth_closed(points);
}

Path seated_outline(float slim_left, float slim_right) {
  const auto left = slimmed_body(slim_left);
  const auto right = slimmed_body(slim_right);
  std::vector<Point> points(left.begin(), left.begin() + kAboveSeat);
  points.insert(points.end(), kSeat.begin(), kSeat.end());
  // The right side has no seat middle of its own and, mirrored and reversed, ends short of the
  // top point the loop started from.
  std::vector<Point> rside(right.begin(), right.begin() + kAboveSeat);
  // The last seat point is dropped here because the left half has already added it; a repeated
  // point would disturb the smooth curve.
  rside.insert(rside.end(), kSeat.begin(), kSeat.end() - 1);
  for (std::size_t i = rside.size() - 1; i >= 1; --i) points.push_back(mirror(rside[i]));
  return smooth_closed(points);
}

void leg(const Pen& pen, const Palette& palette, Side side, float foot_lift) {
  constexpr std::array<Point, 16> kLeg{{
      {58, 160},
      {56.7, 169.7},
      kHip,
      {60, 185.6},
      {61.6, 189.5},
      {62.8, 193.5},
      {64.4, 197.5},
      {68.5, 201.4},
      {74, 203},
      {84, 203.2},
      {93, 203},
      {97, 201},
      {97.9, 197.5},
      {98.6, 189.5},
      {100.2, 170},
      {80, 158},
  }};
  std::array<Point, 16> points = kLeg;
  for (Point& p : points) {
    // The lift moves every point, so the whole leg rises, not just the foot. At 0 the leg passes
    // through the same kHip point as the body outline.
    p.y -= foot_lift;
    if (side == Side::Right) p = mirror(p);
  }
  const Path path = smooth_closed(points);
  pen.fur(palette, path);
  pen.stroke(path, palette.fur_shade, {}, 2.2f);
}

void dangling_leg(const Pen& pen, const Palette& palette, Side side, float kick) {
  // `c` points outward from the centre, so offset and tilt are opposite on the two sides. With no
  // kick the left sole is centred at (80, 188); a kick of 1 moves it to (78, 181) and enlarges it
  // by a tenth.
  const float c = side == Side::Left ? -1.0f : 1.0f;
  const float g = 1 + 0.1f * kick;  // a kicked foot comes toward the viewer
  const Affine at = Affine().rotate(-6 * c).translate(105 + c * (25 + 2 * kick), 188 - 7 * kick);
  const Path sole = ellipse({0, 0}, 17.5f * g, 15.5f * g);
  pen.fur(palette, sole, at);
  pen.stroke(sole, palette.fur_shade, at, 2.2f);
  pen.fill(ellipse({0, 3.2f}, 8.6f * g, 6.8f * g), palette.fur_pale, at);
  // The toes spread with the sole but keep their own size.
  for (Point toe : {Point{-8.8f * g, -5.2f * g}, Point{0, -8.2f * g}, Point{8.8f * g, -5.2f * g}}) {
    pen.fill(ellipse(toe, 2.9f, 3), palette.fur_pale, at);
  }
}

void belly(const Pen& pen, const Palette& palette) {
  // Covers y from 93.3 to 169.3, which includes the resting arms' inner ends, so those arms must
  // be painted later to lie over it.
  pen.fill(ellipse({105, 131.3f}, 34.1f, 38), palette.fur_pale);
}

void inner_leg_shadows(const Pen& pen, const Palette& palette) {
  constexpr std::array<Point, 15> kShadow{{
      {82.6, 172.9},
      {85, 173.7},
      {87.4, 174.5},
      {89.7, 175.3},
      {92.1, 176.1},
      {94.5, 176.5},
      {96.9, 177.3},
      {100, 177.6},
      {100.6, 180.4},
      {96.9, 179.6},
      {94.5, 178.8},
      {92.1, 178},
      {89.7, 177.3},
      {87.4, 176.1},
      {85, 174.5},
  }};
  // The points follow the upper edge inward and the lower edge back, leaving a thin band that is
  // widest near the centre and tapers outward.
  pen.fill(smooth_closed(kShadow), palette.fur_dark);
  pen.fill(smooth_closed(mirrored(kShadow)), palette.fur_dark);
}

namespace {

void tail(const Pen& pen, const Palette& palette, float sway) {
  // The sway both tilts and shifts the tail: 10 gives 8 degrees and moves its centre to x = 108.
  const Affine at = Affine().rotate(0.8f * sway).translate(105 + 0.3f * sway, 148);
  struct Puff {
    Point centre;
    float r;
  };
  std::array<Puff, 8> puffs;
  // Seven puffs sit evenly on a slightly flattened ring, turned a quarter step so that none lies
  // exactly sideways; the eighth, larger disc fills the middle.
  for (int i = 0; i < 7; ++i) {
    const float a = (static_cast<float>(i) + 0.25f) * 2 * std::numbers::pi_v<float> / 7;
    puffs[static_cast<std::size_t>(i)] = {{8.2f * std::cos(a), 7.6f * std::sin(a)}, 5.4f};
  }
  puffs[7] = {{0, 0}, 9};
  // Every dark disc first, then every soft one: a rim around the whole cluster.
  for (const Puff& p : puffs) pen.fill(circle(p.centre, p.r + 1.1f), palette.fur_shade, at);
  // Shrinking by the same 1.1 that the dark discs grew leaves a rim 2.2 wide, the width of the leg
  // outlines.
  for (const Puff& p : puffs) pen.fill(circle(p.centre, p.r - 1.1f), palette.fur_soft, at);
}

}  // namespace

void back_details(const Pen& pen, const Palette& palette, float sway) {
  constexpr std::array<Point, 4> kArmEdge{{
      {57.5, 124},
      {63, 120},
      {66, 113},
      {66.5, 105},
  }};
  constexpr std::array<Point, 5> kSeatLine{
      {{66, 166}, {74, 174}, {88, 176.5}, {99, 172}, {104.4, 162}}};
  pen.stroke(smooth_open(kArmEdge), palette.fur_shade, {}, 2);
  pen.stroke(smooth_open(mirrored(kArmEdge)), palette.fur_shade, {}, 2);
  pen.stroke(smooth_open(kSeatLine), palette.fur_dark, {}, 2);
  pen.stroke(smooth_open(mirrored(kSeatLine)), palette.fur_dark, {}, 2);
  // The tail comes last so that it lies over the seat lines, whose inner ends almost meet just
  // below it.
  tail(pen, palette, sway);
}

}  // namespace art
