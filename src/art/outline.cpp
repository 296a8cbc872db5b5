#include "art/outline.hpp"

#include <vector>

#include "art/body.hpp"
#include "art/mirror.hpp"

namespace art {

namespace {

// One side of the body from the shoulder down, left-side coordinates; the table's points hidden
// behind the head are left out.
std::vector<Point> side_points(float slim, Posture posture) {
  const auto body = slimmed_body(slim);
  if (posture == Posture::Standing) {
    std::vector<Point> points(body.begin() + kBehindHead, body.end());
    points.push_back(kHip);
    return points;
  }
  std::vector<Point> points(body.begin() + kBehindHead, body.begin() + kAboveSeat);
  points.insert(points.end(), kSeat.begin(), kSeat.end());
  // The seat runs on past the centre line as far as the other side's last bend, so the two
  // strokes overlap into one unbroken curve.
  points.push_back(mirror(kSeat[kSeat.size() - 2]));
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
