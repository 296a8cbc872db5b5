#pragma once
// What a bear picture's drawing depends on, and nothing more. Many pictures look alike: every
// front pose at level 0 is the same neutral bear, levels above 10 draw as 10, and a back view
// shows no face, arms or snack. Pictures with equal looks are drawn pixel for pixel alike, so a
// drawing made for one serves them all.

#include <cstdint>

#include "art/figure.hpp"
#include "stage/picture.hpp"

namespace art {

struct Look {
  bool little = false;   // in the little bear's colours
  bool back = false;     // seen from behind
  float arm_weight = 0;  // the pose weight, which only a front view's raised arms use
  Figure figure;         // with every value the view does not draw cleared
  friend bool operator==(const Look&, const Look&) = default;
};

Look look_of(const stage::BearPicture& picture);

// A 64-bit digest of every value of a look; equal looks have equal digests (0 and −0 alike).
std::uint64_t digest(const Look& look);

}  // namespace art
