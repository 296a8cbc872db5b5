#pragma once
// When a one-shot timer falls due: the rule every backend's timers share, so that the tick, which
// arms the next tick as it ends, keeps a steady cadence.

namespace shell {

// The due time of a timer armed `delay` ahead at `now`, all in one unit of time. Armed while
// another timer fires (a tick arming the next), it counts from that timer's own due time
// `firing_due`, so the tick's work and its lateness do not stretch the interval; a due time
// already past is then now, so a stall is followed by one frame rather than a burst.
template <class Time>
constexpr Time due_time(Time now, Time delay, const Time* firing_due) {
  if (!firing_due) return now + delay;
  const Time due = *firing_due + delay;
  return due > now ? due : now;
}

}  // namespace shell
