#pragma once
// The bear's arms: resting along the sides and over the belly, or raised on their own as a
// thick curve from the shoulder with a round paw.

#include "art/body.hpp"
#include "art/figure.hpp"
#include "art/palette.hpp"
#include "art/pen.hpp"

namespace art {

// The resting arms of the sides that rest: first the fur of each, then each one's shadow and
// crease. A lone resting arm (the other raised) reaches past the centre with a rounded paw.
void resting_arms(const Pen& pen, const Palette& palette, bool left_rests, bool right_rests);

// 13 points along the posed arm's quadratic curve from t = `start` to 1, mirrored for the left
// arm, joined smoothly; all inputs in right-side coordinates.
Path posed_arm(Side side, Point shoulder, Point elbow, Point paw, float start);

// Width of the fur seam painted over the rim where an arm at weight k leaves the shoulder:
// 8k for an arm rising steeply, 0 for one held straight out.
float seam_width(Point shoulder, Point elbow, Point paw, float k);

// A raised arm at weight k: dark rim, fur, round paw, shoulder seam and paw pads.
void draw_posed_arm(const Pen& pen, const Palette& palette, Side side, const PosedArm& arm,
                    float k);

}  // namespace art
