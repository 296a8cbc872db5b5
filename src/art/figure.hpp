#pragma once
// The numeric pose of one bear picture: which arms are raised and where, how the body leans,
// how the feet step and how the face looks. Raw pose values are weighted by the picture's level,
// so level 0 is the neutral standing bear and level 10 the full pose.

#include <cstdint>
#include <optional>
#include <utility>

#include "art/pen.hpp"
#include "stage/picture.hpp"
#include "stage/pose.hpp"

namespace art {

// A raised arm in right-side coordinates (x > 105); a left arm is drawn mirrored.
struct PosedArm {
  Point elbow;     // control point of the arm's quadratic curve
  Point paw;       // end of the curve, the paw's centre
  float pads = 0;  // paw pads drawn at this scale when above 0.02
  friend constexpr bool operator==(const PosedArm&, const PosedArm&) = default;
};

// The face's six expressions.
enum class Expression : std::uint8_t {
  Calm,     // open eyes, smile, faint cheeks
  Happy,    // smiling eyes, open smile with the tongue out
  Roaring,  // smiling eyes, the mouth wide open with tongue and fangs
  Chewing,  // open eyes, a chewing mouth, fuller cheeks
  Content,  // closed eyes, smile
  Cooing,   // closed eyes, a small round mouth
};

struct Figure {
  std::optional<PosedArm> left_arm;
  std::optional<PosedArm> right_arm;
  std::optional<std::pair<float, float>> dangle;  // (left kick, right kick) of a seated bear
  std::optional<stage::Snack> held;               // the snack in the right paw
  float held_scale = 0;
  float body_angle = 0;  // degrees, positive turns clockwise on the picture
  float stretch = 0;     // positive is taller and narrower
  float body_lift = 0;   // picture units up
  float sway = 0;
  float left_step = 0, right_step = 0;  // how far each standing foot is lifted
  float tilt = 0;                       // of the head, degrees
  float look = 0;                       // sideways shift of the face features
  float mouth = 0;                      // how far the mouth is open, 0 to 1
  Expression face = Expression::Happy;
  friend bool operator==(const Figure&, const Figure&) = default;
};

// What a pose's raw values depend on besides its code.
struct PoseMoment {
  float phase = 0;  // 0 ≤ φ < 1 through the pose's cycle
  bool little = false;
  stage::Snack snack{};
};

// smoothstep(u) = u² (3 − 2u), for u in 0..1.
constexpr float smoothstep(float u) { return u * u * (3 - 2 * u); }

// How much of a pose shows at `level`: smoothstep(min(level, 10) ÷ 10), 0 to 1.
float pose_weight(std::uint8_t level);

// The unweighted pose values of `code` at one moment of its cycle.
Figure raw_pose(stage::PoseCode code, const PoseMoment& moment);

// The figure of one picture: its pose at its frame, weighted by its level.
Figure figure_of(const stage::BearPicture& picture);

// The start of a posed arm's curve at weight k, right-side coordinates.
constexpr Point shoulder(float k) { return {145.5f - 4.5f * k, 108 - 10 * k}; }

// The pen's lean for a figure: stretch and turn about the hips at (105, 178), then lift.
Affine lean_of(const Figure& figure);

}  // namespace art
