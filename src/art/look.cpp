#include "art/look.hpp"

#include <bit>

namespace art {

Look look_of(const stage::BearPicture& picture) {
  Look look{.little = picture.little,
            .back = stage::is_back(picture.pose.code),
            .arm_weight = 0,
            .figure = figure_of(picture)};
  Figure& f = look.figure;
  if (look.back) {
    // From behind: legs, body, head and bow, bent by the lean and sway; no face, arms or snack.
    f.left_arm.reset();
    f.right_arm.reset();
    f.dangle.reset();
    f.look = 0;
    f.face = Expression::Calm;
  } else if (f.left_arm || f.right_arm) {
    look.arm_weight = pose_weight(picture.level);
  }
  // The snack is held only in a raised right paw.
  if (!f.right_arm) {
    f.held.reset();
    f.held_scale = 0;
  }
  const bool opens_mouth = f.face == Expression::Roaring || f.face == Expression::Chewing ||
                           f.face == Expression::Cooing;
  if (!opens_mouth) f.mouth = 0;
  return look;
}

namespace {

// FNV-1a over 32-bit words, byte by byte.
class Digest {
 public:
  void add(std::uint32_t word) {
    for (int i = 0; i < 4; ++i, word >>= 8) {
      value_ ^= word & 0xffu;
      value_ *= 0x100000001b3ull;
    }
  }
  void add(float v) { add(v == 0 ? 0u : std::bit_cast<std::uint32_t>(v)); }
  void add(Point p) { add(p.x), add(p.y); }
  void add(const std::optional<PosedArm>& arm) {
    add(static_cast<std::uint32_t>(arm.has_value()));
    if (arm) add(arm->elbow), add(arm->paw), add(arm->pads);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t digest(const Look& look) {
  // A new member of the figure must be added to the digest below, or two looks that differ only
  // in it would share their drawings.
  static_assert(sizeof(Figure) == 108, "add the figure's new member to the digest");
  const Figure& f = look.figure;
  Digest d;
  d.add(static_cast<std::uint32_t>(look.little) | static_cast<std::uint32_t>(look.back) << 1);
  d.add(look.arm_weight);
  d.add(f.left_arm);
  d.add(f.right_arm);
  d.add(static_cast<std::uint32_t>(f.dangle.has_value()));
  if (f.dangle) d.add(f.dangle->first), d.add(f.dangle->second);
  d.add(static_cast<std::uint32_t>(f.held.has_value()));
  if (f.held) d.add(static_cast<std::uint32_t>(f.held->kind) << 8 | f.held->colour);
  for (float v : {f.held_scale, f.body_angle, f.stretch, f.body_lift, f.sway, f.left_step,
                  f.right_step, f.tilt, f.look, f.mouth}) {
    d.add(v);
  }
  d.add(static_cast<std::uint32_t>(f.face));
  return d.value();
}

}  // namespace art
