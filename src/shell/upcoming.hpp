#pragma once
// The bear pictures a stage will show next, in the order it will need them, so that they can be
// drawn before the frame that shows them: what the bears show now and where their poses run
// next, then what the next beat of the script brings.

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/cache.hpp"
#include "stage/stage.hpp"

namespace shell {

// How far ahead the stages are played to see what they will show, in frames of 1/60 second,
// and how many frames apart: far enough for the drawer to stay ahead of a bear easing out of a
// pose at the largest size, often enough that a new beat is seen coming.
inline constexpr int kRehearsedFrames = 36;
inline constexpr int kRehearseEvery = 6;

// Most frames of one pose that are asked for ahead: more than a second of every pose's cycle.
inline constexpr int kFramesAhead = 24;

// The pictures `stage` shows now and will show next, soonest first, without repeats; `soon`
// gets those of the bears' current poses, `later` those of the next beat's. Keys carry the
// detail their bear is drawn at.
void upcoming(const stage::Stage& stage, std::vector<pictures::Key>& soon,
              std::vector<pictures::Key>& later);

// A number that changes whenever a bear of `stages` takes another pose, starts easing into or
// out of one, or comes or goes: the moments when what comes next is best looked at again.
std::uint64_t course(std::span<const stage::Stage> stages);

// The pictures `stages` will show over their next `frames` steps of `dt` seconds, in the order
// they first show them, added to `keys` without repeats. Copies of the stages are stepped, in
// order, with a copy of their random state `rng`, as the tick steps them: the next beat's
// pictures, the props and the frames of a look that runs while it eases come out as they will be
// drawn, while the real stages and their random state stay as they are. Of a bear's ease out of
// the pose it now shows in full only the first step is given: the frame it holds is not sure yet.
void rehearse(std::span<const stage::Stage> stages, stage::Rng rng, int frames, double dt,
              std::vector<pictures::Key>& keys);

}  // namespace shell
