#pragma once
// One bear on a stage, and the places bears walk to.

#include <cstdint>

#include "stage/pose.hpp"

namespace stage {

// The bear is designed this many units tall: a stage's scale is its normal bear height in points
// divided by it.
inline constexpr double kBearUnits = 226;
// What a bear of size 1 takes up around the point between its feet, in units: this far to either
// side, this far above and this far below.
inline constexpr double kBearHalfWidth = 92;
inline constexpr double kBearAbove = 206;
inline constexpr double kBearBelow = 10;
// The little bear's size, where a big bear's is 1.
inline constexpr double kLittleSize = 0.84;

// A place and size for a bear: x, y in points (the point between its feet) and a size multiplier.
struct Spot {
  double x = 0, y = 0, size = 1;
  friend bool operator==(const Spot&, const Spot&) = default;
};

struct Bear {
  double x = 0, y = 0;  // feet, in points; during a hop y includes the lift
  double size = 1;      // 1 is the stage's normal height; the little bear is kLittleSize
  double turn = 0;      // progress of a turn between front and back, 0 when not turning
  double level = 1;     // how far the current pose is applied, 0 to 1
  double clock = 0;     // seconds into the pose's animation
  double lift = 0;      // points above the ground during a hop
  double alpha = 1;     // opacity, 0 to 1
  Pose next_pose{};     // the pose asked for
  Pose pose{};          // the pose shown
  bool little = false;  // drawn in the little bear's colours
  bool present = true;  // on the stage and drawn
  bool facing_left = false;
  bool leaving = false;  // fading out; `present` ends when alpha reaches 0
};

// Asks the bear for pose `p` at `level`: a new pose restarts the clock; the shown pose changes at
// once unless the bear must turn between its front and its back for it.
void set_pose(Bear& bear, Pose p, double level = 1);

// The frame of its pose's cycle a bear's picture shows now, and the level of its pose in tenths
// (0 to 10): what its sprite's picture holds.
std::uint8_t picture_frame(const Bear& bear);
std::uint8_t picture_level(const Bear& bear);

// A turn runs while one of the shown and the asked pose is seen from behind and the other is not.
inline bool needs_turn(const Bear& bear) {
  return is_back(bear.pose.code) != is_back(bear.next_pose.code);
}

}  // namespace stage
