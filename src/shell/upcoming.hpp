#pragma once
// The bear pictures a stage will show next, in the order it will need them, so that they can be
// drawn before the frame that shows them: what the bears show now and where their poses run
// next, then what the next beat of the script brings.

#include <vector>

#include "pictures/cache.hpp"
#include "stage/stage.hpp"

namespace shell {

// Most frames of one pose that are asked for ahead: more than a second of every pose's cycle.
inline constexpr int kFramesAhead = 24;

// The pictures `stage` shows now and will show next, soonest first, without repeats; `soon`
// gets those of the bears' current poses, `later` those of the next beat's. Keys carry the
// detail their bear is drawn at.
void upcoming(const stage::Stage& stage, std::vector<pictures::Key>& soon,
              std::vector<pictures::Key>& later);

}  // namespace shell
