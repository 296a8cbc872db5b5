#include "art/outline.hpp"

#include <array>
#include <vector>

#include "art/body.hpp"
#include "art/mirror.hpp"

namespace art {

namespace {

// One side of the body from the shoulder down, left-side coordinates; the table's first two
// points run behind the head and are left out.
std::vector<Point> side_points(float slim, Posture posture) {
  const auto body = slimmed_body(slim);
  if (posture == Posture::Standing) {
    std::vector<Point> points(body.begin() + 2, body.end());
    points.push_back({58.1f, 177.6f});
    return points;
  }
  // The seat continues past the centre line, so the two sides overlap into one curve.
  constexpr std::array<Point, 7> kSeat{
      {{52.3, 158}, {54.5, 168}, {60.5, 176}, {71, 180.5}, {86, 182}, {105, 182}, {124, 182}}};
  std::vector<Point> points(body.begin() + 2, body.begin() + 30);
  points.insert(points.end(), kSeat.begin(), kSeat.end());
  return points;
}

}  // namespace

void outline(const Pen& pen, const Palette& palette, Slimming slimming, Posture posture,
             const Affine& transform) {
  constexpr float kWidth = 2.2f;
  pen.stroke(smooth_open(side_points(slimming.left, posture)), palette.fur_shade, transform,
             kWidth);
  pen.stroke(smooth_open(mirrored(side_points(slimming.right, posture))), palette.fur_shade,
             transform, kWidth);
  if (posture == Posture::Standing) {
    pen.stroke(smooth_open(kCrotch), palette.fur_shade, transform, kWidth);
  }
}

}  // namespace art
