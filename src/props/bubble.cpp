// The roar's speech bubble: an oval with a tail, and the cry "Borv!" lettered by hand in thick red
// strokes that read left to right whichever side the tail is on.

#include <array>
#include <span>
#include <vector>

#include "pen/curves.hpp"
#include "props/colours.hpp"
#include "props/props.hpp"

namespace props {

using pen::Affine;
using pen::Pen;
using pen::Point;

namespace {

// One glyph: up to three strokes of points in glyph units (origin at the left of the baseline,
// y down), turned by `tilt` degrees and moved to `place`.
struct Glyph {
  std::vector<std::vector<Point>> strokes;
  Point place;
  float tilt;
};

// The letters sit a little in from their places where their shapes need it, so that about 4 units
// of paper separate each letter from the next: "Borv!" reads as one word.
std::array<Glyph, 5> cry() {
  return {{
      // B, 28 tall: a slightly bowed stem and two bowls, the lower one fuller.
      {{{{1.5f, -27}, {1, -13}, {0.5f, 0}},
        {{1.5f, -27}, {9, -28.5f}, {14, -24}, {12, -17.5f}, {2, -14.5f}},
        {{2, -14.5f}, {11.5f, -14.5f}, {16.5f, -8}, {12.5f, -1}, {0.5f, 0}}},
       {24, 52},
       -8},
      // o, 18 tall: a loop that overlaps itself at the top.
      {{{{13, -16},
         {7, -17.5f},
         {3, -10},
         {5.5f, -1.5f},
         {11.5f, -0.5f},
         {15.5f, -7},
         {14, -14.5f},
         {9, -17.5f}}},
       {47, 51},
       -4},
      // r, 17 tall: a stem and an arm that springs from it.
      {{{{4, -16.5f}, {3.5f, -8}, {3.5f, 0}}, {{4, -8.5f}, {8, -14.5f}, {13, -17}, {16.5f, -15}}},
       {69, 50},
       0},
      // v, 17 tall: five points level at both ends, drawn as a sharp zig-zag.
      {{{{-3.5f, -17}, {0.4f, -8.5f}, {4.2f, 0}, {8.2f, -8.5f}, {12, -17}}}, {98, 50}, 4},
      // !, a bar and a dot: the dot's stroke is so short that its round caps make it round.
      {{{{2, -29}, {1, -10}}, {{0.6f, -0.5f}, {0.5f, 0}}}, {117, 51}, 9},
  }};
}

// Five points level at both ends read as a zig-zag of straight segments; anything else is smooth.
pen::Path glyph_stroke(std::span<const Point> points) {
  if (points.size() == 5 && points.front().y == points.back().y) {
    return pen::polyline(points, pen::Ends::Open);
  }
  return pen::smooth_open(points);
}

}  // namespace

void bubble(const Pen& pen, bool side) {
  const pen::Path body = pen::oval(5, 5, 140, 66);
  std::array<Point, 5> tail{{{38, 60}, {34, 76}, {27, 92}, {46, 82}, {62, 64}}};
  if (side) {
    for (Point& p : tail) p.x = 150 - p.x;
  }
  const pen::Path tail_path = pen::smooth_closed(tail);
  // Filling over the strokes hides their inner halves and the seam where the tail joins, so body
  // and tail read as one shape with a 2.2-unit edge.
  pen.stroke(body, kInk, {}, 4.4f);
  pen.stroke(tail_path, kInk, {}, 4.4f);
  pen.fill(body, kPaper);
  pen.fill(tail_path, kPaper);

  for (const Glyph& glyph : cry()) {
    const Affine at = Affine().rotate(glyph.tilt).translate(glyph.place.x, glyph.place.y);
    for (const auto& stroke : glyph.strokes) pen.stroke(glyph_stroke(stroke), kLetterRed, at, 6);
  }
}

}  // namespace props
