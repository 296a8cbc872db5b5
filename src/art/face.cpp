// The face in the head frame: features sit in three layers that shift by 0.75, 1 and 1.25 times
// `look`, so the face seems to turn without a second drawing.

#include <algorithm>
#include <array>

#include "art/head.hpp"

namespace art {

namespace {

Path segment(Point a, Point b) {
  Path p;
  p.move_to(a);
  p.line_to(b);
  return p;
}

// `via` is a control point the curve does not touch: the middle of the curve lies halfway between
// `via` and the midpoint of the two ends.
Path arc(Point from, Point via, Point to) {
  Path p;
  p.move_to(from);
  p.quad_to(via, to);
  return p;
}

void cheeks(const Pen& pen, const Palette& palette, const Figure& f, const Affine& layer) {
  const Colour colour = with_alpha(palette.blush, f.face == Expression::Calm ? 0.45f : 0.7f);
  // Chewing enlarges both half-sizes by a quarter, from 5.5 by 3.3 to 6.875 by 4.125, before the
  // narrowing for `look` is applied to the width alone.
  const float c = f.face == Expression::Chewing ? 1.25f : 1.0f;
  // The cheek on the side the bear looks toward narrows.
  const float left = 5.5f * c * (1 - 0.05f * std::max(-f.look, 0.0f));
  const float right = 5.5f * c * (1 - 0.05f * std::max(f.look, 0.0f));
  pen.fill(ellipse({-25.5f, 10}, left, 3.3f * c), colour, layer);
  pen.fill(ellipse({25.5f, 10}, right, 3.3f * c), colour, layer);
}

void open_eyes(const Pen& pen, const Palette& palette, const Affine& layer) {
  // Side 1 gives the left eye, since the x values are negative, and −1 mirrors it. The shine's 1.2
  // is added after the mirroring, so it does not flip.
  for (float side : {1.0f, -1.0f}) {
    pen.fill(circle({-14.2f * side, -3.1f}, 3.6f), palette.ink, layer);
    // Both shines sit right of the eye's centre: one light for the whole face.
    pen.fill(circle({-14.2f * side + 1.2f, -4.4f}, 1.3f), palette.white, layer);
    if (palette.little) {
      Path lashes = segment({-16.8f * side, -5.4f}, {-19.8f * side, -7.4f});
      lashes.append(segment({-17.6f * side, -3.4f}, {-21 * side, -4.2f}));
      pen.stroke(lashes, palette.ink, layer, 1.4f);
    }
  }
}

void smiling_eyes(const Pen& pen, const Palette& palette, const Affine& layer) {
  // y grows downward, so a control point above the ends arches the lid upward: its middle reaches
  // y = −4.6 from ends at −1.8. The closed eyes put theirs below the ends and sag instead.
  Path p = arc({-18.7f, -1.8f}, {-14.2f, -7.4f}, {-9.7f, -1.8f});
  p.append(arc({9.7f, -1.8f}, {14.2f, -7.4f}, {18.7f, -1.8f}));
  pen.stroke(p, palette.ink, layer, 2.6f);
}

void closed_eyes(const Pen& pen, const Palette& palette, const Affine& layer) {
  Path p = arc({-18.7f, -4.2f}, {-14.2f, 0.8f}, {-9.7f, -4.2f});
  if (palette.little) p.append(segment({-17.4f, -2.8f}, {-20.4f, -0.8f}));
  p.append(arc({9.7f, -4.2f}, {14.2f, 0.8f}, {18.7f, -4.2f}));
  if (palette.little) p.append(segment({17.4f, -2.8f}, {20.4f, -0.8f}));
  pen.stroke(p, palette.ink, layer, 2.2f);
}

void eyes(const Pen& pen, const Palette& palette, Expression face, const Affine& layer) {
  // Eyes and mouth are chosen by separate switches that pair the expressions differently: a roar
  // shares its eyes with the happy face but not its mouth.
  switch (face) {
    case Expression::Calm:
    case Expression::Chewing:
      return open_eyes(pen, palette, layer);
    case Expression::Happy:
    case Expression::Roaring:
      return smiling_eyes(pen, palette, layer);
    case Expression::Content:
    case Expression::Cooing:
      return closed_eyes(pen, palette, layer);
  }
}

void nose(const Pen& pen, const Palette& palette, const Affine& layer) {
  Path p;
  p.move_to({-7.1f, 3});
  p.quad_to({0, -1.2f}, {7.1f, 3});
  p.quad_to({6.5f, 8.5f}, {0, 9.4f});
  p.quad_to({-6.5f, 8.5f}, {-7.1f, 3});
  p.close();
  pen.fill(p, palette.ink, layer);
  pen.fill(ellipse({-2.2f, 2.2f}, 1.8f, 1), with_alpha(palette.white, 0.7f), layer);
}

void smile(const Pen& pen, const Palette& palette, const Affine& layer) {
  // The line starts at the nose's lowest point, (0, 9.4), and ends where the two lip curves meet,
  // so moving the nose or the lips means moving it too.
  Path p = segment({0, 9.4f}, {0, 12.6f});
  p.move_to({-6.3f, 12.3f});
  p.quad_to({-3.2f, 16.6f}, {0, 12.6f});
  p.quad_to({3.2f, 16.6f}, {6.3f, 12.3f});
  pen.stroke(p, palette.ink, layer, 1.9f);
}

void open_smile(const Pen& pen, const Palette& palette, const Affine& layer) {
  Path p = arc({-6.5f, 12}, {0, 20.5f}, {6.5f, 12});
  // Closing adds the straight upper lip at y = 12. The curve is deepest at 16.25 while the tongue
  // reaches 18.1, so the tongue hangs out over the lower edge.
  p.close();
  pen.fill(p, palette.ink, layer);
  pen.fill(ellipse({0, 16.2f}, 3, 1.9f), palette.mouth_red, layer);
}

void roaring_mouth(const Pen& pen, const Palette& palette, float m, const Affine& layer) {
  // The centre sits at 12 + b, so the upper edge stays at y = 12 and the mouth opens downward
  // only: half-sizes go from 4 by 1.5 at m = 0 to 9 by 10 at m = 1. The tongue ends at 12 + 1.87b,
  // just inside the lower edge at 12 + 2b.
  const float a = 4 + 5 * m;
  const float b = 1.5f + 8.5f * m;
  pen.fill(ellipse({0, 12 + b}, a, b), palette.ink, layer);
  pen.fill(ellipse({0, 12 + 1.45f * b}, 0.62f * a, 0.42f * b), palette.mouth_red, layer);
  // The fangs have a fixed length of 4.2, so they wait until the mouth is deep enough to hold
  // them.
  if (m > 0.6f) {
    const float y = 12 + 0.17f * b;
    for (float x : {-0.45f * a, 0.45f * a}) {
      const std::array<Point, 3> fang{{{x - 1.7f, y}, {x + 1.7f, y}, {x, y + 4.2f}}};
      pen.fill(polyline(fang, Ends::Closed), palette.white, layer);
    }
  }
}

// With the chewing mouth value the mouth slides from side to side and opens and closes.
void chewing_mouth(const Pen& pen, const Palette& palette, float m, const Affine& layer) {
  // For m from 0 to 1, j runs from −1.5 to 1.5. The lip's control point drops from 12.2 to 14.8,
  // past the ends at 14.2, so the line bends from arched to sagging while it slides; the line from
  // the nose follows by half.
  const float j = 3 * m - 1.5f;
  Path p = segment({0, 9.4f}, {0.5f * j, 13});
  p.move_to({j - 4, 14.2f});
  p.quad_to({j, 12.2f + 2.6f * m}, {j + 4, 14.2f});
  pen.stroke(p, palette.ink, layer, 1.9f);
}

void round_mouth(const Pen& pen, const Palette& palette, float m, const Affine& layer) {
  const float r = 2.6f + 0.8f * m;
  pen.fill(ellipse({1, 14.5f}, r, 0.95f * r), palette.mouth_red, layer);
  pen.stroke(segment({1 - 0.55f * r, 14.5f}, {1 + 0.55f * r, 14.5f}), palette.ink, layer, 1.1f);
}

void mouth(const Pen& pen, const Palette& palette, const Figure& f, const Affine& layer) {
  switch (f.face) {
    case Expression::Happy:
      return open_smile(pen, palette, layer);
    case Expression::Roaring:
      return roaring_mouth(pen, palette, f.mouth, layer);
    case Expression::Chewing:
      return chewing_mouth(pen, palette, f.mouth, layer);
    case Expression::Cooing:
      return round_mouth(pen, palette, f.mouth, layer);
    case Expression::Calm:
    case Expression::Content:
      return smile(pen, palette, layer);
  }
}

}  // namespace

void face(const Pen& pen, const Palette& palette, const Figure& f, const Affine& h) {
  // The shift is applied before `h`, so features slide along the tilted head's own axis. A `look`
  // of 4 moves the layers by 3, 4 and 5 units.
  const auto layer = [&](float depth) { return Affine().translate(depth * f.look, 0).then(h); };
  const Affine f1 = layer(0.75f), f2 = layer(1), f3 = layer(1.25f);
  cheeks(pen, palette, f, f1);
  // The jaw drops with a roar.
  const float d = f.face == Expression::Roaring ? 2.5f * f.mouth : 0;
  // Adding d to both centre and half-height pins the muzzle's top at −2.4 and lowers its bottom by
  // 2d. At a full roar it reaches 32.4, just enough to hold the mouth, which ends at 32. Nose and
  // mouth lie on the muzzle, so they are painted after it.
  pen.fill(ellipse({0, 12.5f + d}, 16.6f, 14.9f + d), palette.fur_pale, f2);
  eyes(pen, palette, f.face, f1);
  nose(pen, palette, f3);
  mouth(pen, palette, f, f3);
}

}  // namespace art
