// What a stage shows at one instant, back to front.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "stage/stage.hpp"

namespace stage {

std::uint8_t picture_frame(const Bear& bear) {
  const PoseInfo& pose = info(bear.pose.code);
  double h = bear.clock / pose.cycle;
  switch (pose.runs) {
    case Runs::Loops:
      h -= std::trunc(h);
      break;
    case Runs::Once:
      h = std::min(h, 0.999);
      break;  // stops on its last frame
    case Runs::Still:
      h = 0;
      break;
  }
  const double frame = std::clamp(pose.frames * h, 0.0, 255.0);
  return static_cast<std::uint8_t>(std::min<int>(static_cast<int>(frame), pose.frames - 1));
}

std::uint8_t picture_level(const Bear& bear) {
  return static_cast<std::uint8_t>(std::round(std::clamp(bear.level, 0.0, 1.0) * 10));
}

namespace {

// A sprite while the list is sorted: layer 0 behind, 1 middle, 2 front; smaller keys first.
struct Placed {
  int layer;
  double key;
  Sprite sprite;
};

void add_bear(const Stage& st, const Bear& bear, bool on_ledge, std::vector<Placed>& out) {
  const double a = bear.alpha * st.fade;
  const double z = bear.size;
  // The shadow stays on the ground, shrinking and paling while the bear is in the air.
  if (!on_ledge) {
    const double k = 1 / (1 + bear.lift / (40 * st.scale));
    out.push_back({0, -bear.y,
                   Sprite{.x = bear.x,
                          .y = bear.y - bear.lift,
                          .scale_x = (0.6 + 0.4 * k) * z,
                          .scale_y = (0.6 + 0.4 * k) * z,
                          .alpha = k * a,
                          .picture = PropKind(PropCode::Shadow)}});
  }
  // A turning bear narrows to an edge half-way.
  double c = std::max(std::abs(std::cos(std::numbers::pi * bear.turn)), 0.04);
  if (bear.facing_left) c = -c;
  // The little bear stands just in front of the big one at the same depth.
  const double key = -(bear.y - bear.lift) - (bear.little ? 0.5 : 1);
  out.push_back({1, key,
                 Sprite{.x = bear.x,
                        .y = bear.y,
                        .scale_x = c * z,
                        .scale_y = z,
                        .alpha = a,
                        .picture = BearPicture{.little = bear.little,
                                               .pose = bear.pose,
                                               .level = picture_level(bear),
                                               .frame = picture_frame(bear)}}});
}

// Berries hang just in front of their bush.
double prop_key(const Stage& st, const Prop& prop) {
  if (!is_berry_id(prop.id)) return -prop.to.y;
  for (const Prop& p : st.props) {
    if (p.id == kBushId) return 0.2 - p.to.y;
  }
  return -position(prop).y;
}

}  // namespace

std::vector<Sprite> Stage::sprites() const {
  std::vector<Placed> placed;
  if (big.present) add_bear(*this, big, ledge.has_value(), placed);
  if (little.present) add_bear(*this, little, false, placed);
  for (const Firefly& fly : fireflies) {
    const double a = (0.25 + 0.75 * std::sin(std::numbers::pi * fly.phase)) * glow * fade;
    placed.push_back(
        {0, -std::numeric_limits<double>::infinity(),
         Sprite{.x = fly.x, .y = fly.y, .alpha = a, .picture = PropKind(PropCode::Glow)}});
  }
  for (const Prop& prop : props) {
    const Point at = position(prop);
    const double z = size(prop);
    placed.push_back({prop.layer + 1, prop_key(*this, prop),
                      Sprite{.x = at.x,
                             .y = at.y,
                             .scale_x = z,
                             .scale_y = z,
                             .angle = angle(prop),
                             .alpha = fade,
                             .picture = prop.kind}});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.key < b.key;
  });
  std::vector<Sprite> sprites;
  for (const Placed& p : placed) {
    // Written so that a NaN alpha or scale is dropped too.
    if (p.sprite.alpha > 0 && p.sprite.scale_y > 0) sprites.push_back(p.sprite);
  }
  return sprites;
}

}  // namespace stage
