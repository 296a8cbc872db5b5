#include "art/figure.hpp"

#include <algorithm>
#include <numbers>

namespace art {

float pose_weight(std::uint8_t level) {
  return smoothstep(static_cast<float>(std::min<int>(level, 10)) / 10.0f);
}

namespace {

// A raised arm seen at weight k: it starts from the resting arm's curve and reaches the pose at
// k = 1; the paw pads only grow in over the upper half.
PosedArm weighted(const PosedArm& arm, float k) {
  constexpr Point kRestElbow{143, 119};
  constexpr Point kRestPaw{121, 114};
  const float pad_weight = smoothstep(std::clamp((k - 0.45f) / 0.55f, 0.0f, 1.0f));
  return {kRestElbow + (arm.elbow - kRestElbow) * k, kRestPaw + (arm.paw - kRestPaw) * k,
          arm.pads * pad_weight};
}

}  // namespace

Figure figure_of(const stage::BearPicture& picture) {
  const int frames = stage::frames(picture.pose.code);
  const float phase = static_cast<float>(picture.frame % frames) / static_cast<float>(frames);
  Figure f = raw_pose(picture.pose.code, {phase, picture.little, picture.pose.snack});

  const float k = pose_weight(picture.level);
  for (float* v : {&f.body_angle, &f.stretch, &f.body_lift, &f.sway, &f.left_step, &f.right_step,
                   &f.tilt, &f.look}) {
    *v *= k;
  }
  if (!(k > 0.4f)) f.face = Expression::Calm;
  for (std::optional<PosedArm>* arm : {&f.left_arm, &f.right_arm}) {
    if (!(k > 0)) {
      arm->reset();
    } else if (*arm) {
      **arm = weighted(**arm, k);
    }
  }
  return f;
}

Affine lean_of(const Figure& f) {
  return Affine()
      .translate(-105, -178)
      .scale(1 - 0.45f * f.stretch, 1 + f.stretch)
      .rotate(f.body_angle)
      .translate(105, 178 - f.body_lift);
}

}  // namespace art
