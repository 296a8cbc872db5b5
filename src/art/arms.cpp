/*
 * Paints the bear's arms in two separate ways. Resting arms are cut from fixed point tables in
 * left-side coordinates, assembled into outlines and mirrored for the right side. Raised arms are
 * computed from a quadratic curve in right-side coordinates and mirrored for the left, so the two
 * halves follow opposite conventions. In both, later paint covers earlier paint, so the order of
 * the pen calls decides what stays visible.
 */
#include "art/arms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "art/mirror.hpp"

namespace art {

namespace {

// Left resting arm; the right one is its mirror image.
constexpr std::array<Point, 10> kUpper{{
    {73.1, 93.3},
    {75.9, 96.4},
    {80.6, 99.2},
    {85.4, 99.8},
    {90.1, 99},
    {94.9, 98.4},
    {99.7, 99.6},
    {102, 101.2},
    {104.4, 105.1},
    {105, 108},
}};
constexpr std::array<Point, 10> kLower{{
    {56.9, 124.2},
    {64, 128.7},
    {71.1, 130.5},
    {78.3, 130.9},
    {85.4, 130.1},
    {90.1, 128.9},
    {94.9, 126.5},
    {99.7, 122.6},
    {102.8, 117.8},
    {105, 114.7},
}};
constexpr std::array<Point, 6> kPawEnd{{
    {103.6, 102.4},
    {106.4, 107.2},
    {107.3, 112.6},
    {106.2, 117.6},
    {103.2, 121.6},
    {99.2, 124.6},
}};
constexpr std::array<Point, 10> kShadowFoot{{
    {105, 125},
    {99.7, 129.7},
    {94.9, 132.5},
    {90.1, 134.5},
    {83, 135.7},
    {75.9, 135.7},
    {71.1, 134.5},
    {66.4, 132.5},
    {61.6, 129.7},
    {56.9, 125},
}};
// The first four points retrace kPawEnd from its last point back to its third, so the shadow
// starts exactly on the paw's edge; the other four swing outside it.
constexpr std::array<Point, 8> kShadowPaw{{
    {99.2, 124.6},
    {103.2, 121.6},
    {106.2, 117.6},
    {107.3, 112.6},
    {107.9, 112},
    {108.2, 119},
    {105.4, 125},
    {100.6, 129.6},
}};
constexpr std::array<Point, 2> kArmpit{{
    {58, 112},
    {64, 98},
}};

using Points = std::vector<Point>;

// Appends points i to j − 1 of `from`, reversed when asked.
void take(Points& to, std::span<const Point> from, std::size_t i, std::size_t j,
          bool reversed = false) {
  if (!reversed) {
    to.insert(to.end(), from.begin() + i, from.begin() + j);
  } else {
    // A reverse iterator built from `begin() + j` reads element j − 1 first, so 0 and 10 give
    // points 9 down to 0 and the range stays half-open in both directions.
    to.insert(to.end(), std::make_reverse_iterator(from.begin() + j),
              std::make_reverse_iterator(from.begin() + i));
  }
}

struct ArmShapes {
  Points fur, shadow, crease;
};

ArmShapes arm_shapes(bool alone) {
  ArmShapes s;
  // Paired arms both stop at the centre line, x = 105, where they meet. The fur loop runs along
  // the upper edge to the centre and back along the lower one.
  if (!alone) {
    take(s.fur, kUpper, 0, 10);
    take(s.fur, kLower, 0, 10, true);
    take(s.shadow, kLower, 0, 10);
    take(s.shadow, kShadowFoot, 0, 10);
    take(s.crease, kUpper, 0, 10);
  } else {
    // A lone arm drops the last three points of each edge and turns around the paw instead,
    // reaching x = 107.3. The cuts must agree: the upper edge stops at 99.7 before the paw's
    // 103.6, and the lower edge resumes at 94.9 after its 99.2.
    take(s.fur, kUpper, 0, 7);
    take(s.fur, kPawEnd, 0, 6);
    take(s.fur, kLower, 0, 7, true);
    take(s.shadow, kLower, 0, 7);
    take(s.shadow, kShadowPaw, 0, 8);
    take(s.shadow, kShadowFoot, 2, 10);
    take(s.crease, kUpper, 0, 7);
    take(s.crease, kPawEnd, 0, 4);
  }
  take(s.fur, kArmpit, 0, 2);
  return s;
}

ArmShapes sided(ArmShapes s, Side side) {
  if (side == Side::Right) {
    s.fur = mirrored(s.fur);
    s.shadow = mirrored(s.shadow);
    s.crease = mirrored(s.crease);
  }
  return s;
}

}  // namespace

void resting_arms(const Pen& pen, const Palette& palette, bool left_rests, bool right_rests) {
  const bool paired = left_rests && right_rests;
  std::vector<ArmShapes> arms;
  if (left_rests) arms.push_back(sided(arm_shapes(!paired), Side::Left));
  if (right_rests) arms.push_back(sided(arm_shapes(!paired), Side::Right));
  // Fur for both arms comes before any shadow; otherwise the second arm's fur could cover the
  // first one's shadow and crease where they meet. With no arm resting the list is empty and
  // nothing is painted.
  for (const ArmShapes& a : arms) pen.fur(palette, smooth_closed(a.fur));
  for (const ArmShapes& a : arms) {
    pen.fill(smooth_closed(a.shadow), palette.fur_dark);
    pen.stroke(smooth_open(a.crease), palette.fur_dark, {}, 2.2f);
  }
}

namespace {

// Quadratic curve from `s` at t = 0 to `p` at t = 1. `e` only pulls the curve: halfway, the point
// is a quarter `s`, half `e` and a quarter `p`, so the arm bends toward the elbow without reaching
// it.
Point bezier(Point s, Point e, Point p, float t) {
  const float u = 1 - t;
  return s * (u * u) + e * (2 * t * u) + p * (t * t);
}

float length(Point d) { return std::hypot(d.x, d.y); }

// Mirrors for the left, unlike the ArmShapes overload above, because posed arms are given in
// right-side coordinates.
Point sided(Point p, Side side) { return side == Side::Left ? mirror(p) : p; }

}  // namespace

Path posed_arm(Side side, Point shoulder, Point elbow, Point paw, float start) {
  std::array<Point, 13> points;
  for (int i = 0; i < 13; ++i) {
    const float t = start + static_cast<float>(i) * (1 - start) / 12;
    points[static_cast<std::size_t>(i)] = sided(bezier(shoulder, elbow, paw, t), side);
  }
  return smooth_open(points);
}

float seam_width(Point s, Point e, Point p, float k) {
  const Point b5 = bezier(s, e, p, 0.05f);
  const Point b6 = bezier(s, e, p, 0.06f);
  // Y grows downward, so this is twice the upward part of the arm's direction near the shoulder.
  // The seam is full from 30 degrees above level; a direction rising 0.25 per unit gives 4k, and a
  // falling one is clamped to 0. The floor on the length avoids dividing by zero when the points
  // coincide.
  const float rise = 2 * (b5.y - b6.y) / std::max(length(b6 - b5), 0.0001f);
  return 8 * k * std::clamp(rise, 0.0f, 1.0f);
}

namespace {

// The fur seam over the rim where a rising arm leaves the shoulder: a line 12.4 units off the
// arm's curve, on its upper side.
void shoulder_seam(const Pen& pen, const Palette& palette, Side side, Point s, Point e, Point p,
                   float width) {
  std::array<Point, 3> points;
  for (std::size_t i = 0; i < 3; ++i) {
    const float t = 0.02f + 0.06f * static_cast<float>(i);
    const Point b = bezier(s, e, p, t);
    const Point d = bezier(s, e, p, t + 0.01f) - b;
    // Turning the direction (1, 0) into (0, −1) points up the screen. Mirroring comes after the
    // offset, so the seam stays on the upper side of a left arm too. At 12.4 it lies midway
    // between the fur's edge at 11.3 and the rim's at 13.5.
    points[i] = sided(b + Point{d.y, -d.x} * (12.4f / std::max(length(d), 0.0001f)), side);
  }
  pen.line(smooth_open(points), bear_fur(palette), Cap::Round, {}, width);
}

void paw_pads(const Pen& pen, const Palette& palette, Side side, const PosedArm& arm) {
  // The angle is 0 for a forearm pointing straight up and 90 for one pointing right, matching pads
  // drawn with the toes above the origin.
  float theta = std::atan2(arm.paw.x - arm.elbow.x, arm.elbow.y - arm.paw.y) * 180 /
                std::numbers::pi_v<float>;
  if (side == Side::Left) theta = -theta;
  const Point h = sided(arm.paw, side);
  const Affine at = Affine().scale(arm.pads, arm.pads).rotate(theta).translate(h.x, h.y);
  pen.fill(ellipse({0, 2.2f}, 6.6f, 5.6f), palette.fur_pale, at);
  for (Point toe : {Point{-6.6f, -5}, Point{0, -7.6f}, Point{6.6f, -5}}) {
    pen.fill(ellipse(toe, 2.5f, 2.7f), palette.fur_pale, at);
  }
}

}  // namespace

void draw_posed_arm(const Pen& pen, const Palette& palette, Side side, const PosedArm& arm,
                    float k) {
  const Point s = shoulder(k);
  const Point paw = sided(arm.paw, side);
  // The rim starts a little off the shoulder so that none of it shows inside the body.
  pen.line(posed_arm(side, s, arm.elbow, arm.paw, 0.12f), palette.fur_shade, Cap::Butt, {}, 27);
  // The rim shows 2.2 units all round: the line is 27 wide under 22.6 of fur, and the paw's radius
  // is 14.7 under 12.5.
  pen.fill(circle(paw, 14.7f), palette.fur_shade);
  pen.line(posed_arm(side, s, arm.elbow, arm.paw, 0), bear_fur(palette), Cap::Round, {}, 22.6f);
  pen.fur(palette, circle(paw, 12.5f));
  const float w = seam_width(s, arm.elbow, arm.paw, k);
  // The helpers take the unmirrored points and mirror them themselves; passing the local `paw`
  // would flip a left arm twice. At k of 0.125 or less the width can't exceed 1, so no seam is
  // drawn.
  if (w > 1) shoulder_seam(pen, palette, side, s, arm.elbow, arm.paw, w);
  if (arm.pads > 0.02f) paw_pads(pen, palette, side, arm);
}

}  // namespace art
