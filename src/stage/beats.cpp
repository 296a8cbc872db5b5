// Carrying out the beats of a script, one step at a time.

#include <algorithm>
#include <cmath>

#include "stage/stepping.hpp"

namespace stage::detail {

namespace {

// A target of a Move and how long the bear needs to reach it.
struct Leg {
  Bear& bear;
  Spot from, to;
};

double leg_seconds(const Leg& leg, double s, double pace) {
  const double speed = 0.6 * kBearUnits * s * std::fmax((leg.from.size + leg.to.size) / 2, 0.6);
  const double walk = std::hypot(leg.to.x - leg.from.x, leg.to.y - leg.from.y) / speed;
  const double grow = 3.4 * std::abs(std::log(leg.to.size / leg.from.size));
  return std::fmax(std::fmax(walk, grow) / pace, 0.0);
}

bool move(Stage& st, const Move& m, double dt) {
  std::vector<Leg> legs;
  if (m.big) legs.push_back({st.big, st.beat_start[0], *m.big});
  if (m.little) legs.push_back({st.little, st.beat_start[1], *m.little});
  double d = 0;
  for (const Leg& leg : legs) d = std::fmax(d, leg_seconds(leg, st.scale, m.pace));
  const double t = st.beat_time;
  const double q = d > 0 ? std::fmin(t / d, 1.0) : 1.0;

  for (const Leg& leg : legs) {
    Bear& b = leg.bear;
    if (q < 1) {
      // Shrinking a lot means walking away from the viewer: the bear shows its back.
      set_pose(b, leg.to.size < 0.8 * leg.from.size ? PoseCode::WalkAway : PoseCode::Walk);
      b.clock += std::sqrt(m.pace) * dt;
      b.x = leg.from.x + q * (leg.to.x - leg.from.x);
      b.y = leg.from.y + q * (leg.to.y - leg.from.y);
      b.size = leg.from.size * std::pow(leg.to.size / leg.from.size, q);
    } else {
      set_pose(b, PoseCode::Walk);
      b.clock = 0;
      b.x = leg.to.x;
      b.y = leg.to.y;
      b.size = leg.to.size;
    }
  }
  if (!m.big && m.little) {
    // The big bear watches the little one walk.
    const double r = d - t;
    if (r > 0) {
      set_pose(st.big, PoseCode::Look,
               std::fmin(std::fmin(t / kEaseSeconds, r / kEaseSeconds), 1.0));
      st.big.clock += dt;
    } else {
      set_pose(st.big, PoseCode::Walk);
      st.big.clock = 0;
    }
  }
  return d - t <= 0;
}

// Asks the bear for `pose`; true when it must first turn to take it, and the Act waits.
bool must_turn(Bear& bear, Pose pose) {
  bear.next_pose = pose;
  return bear.turn > 0 || is_back(bear.pose.code) != is_back(pose.code);
}

// The Act asks the big bear first; only when the big bear need not turn is the little bear asked
// (a little bear that is not asked keeps the pose it was asked for before).
bool either_must_turn(Stage& st, const Act& a) {
  if (a.big && must_turn(st.big, *a.big)) return true;
  return a.little && must_turn(st.little, *a.little);
}

bool act(Stage& st, const Act& a, Rng& rng, double dt) {
  if (either_must_turn(st, a)) {
    for (auto [bear, pose] : {std::pair{&st.big, a.big}, std::pair{&st.little, a.little}}) {
      if (!pose) continue;
      bear->clock = 0;
      bear->level = 0;
    }
    st.beat_time = 0;
    return false;
  }
  const double t = st.beat_time;
  const double level =
      std::clamp(std::fmin(t / kEaseSeconds, (a.seconds - t) / kEaseSeconds), 0.0, 1.0);
  // The pose's cycle runs only between its ease-in and its ease-out.
  const bool animate = kEaseSeconds < t && t < a.seconds - kEaseSeconds;
  for (auto [bear, pose] : {std::pair{&st.big, a.big}, std::pair{&st.little, a.little}}) {
    if (!pose) continue;
    set_pose(*bear, *pose, level);
    if (animate) bear->clock += dt;
  }
  while (st.next_cue < a.cues.size() && t >= a.cues[st.next_cue].at) {
    st.fire(a.cues[st.next_cue], rng);
    ++st.next_cue;
  }
  if (t < a.seconds) return false;
  for (auto [bear, pose] : {std::pair{&st.big, a.big}, std::pair{&st.little, a.little}}) {
    // A bear that ends in a back pose keeps it until its next beat turns it round.
    if (!pose || is_back(pose->code)) continue;
    set_pose(*bear, PoseCode::Walk);
    bear->clock = 0;
  }
  return true;
}

bool hop(Stage& st, const Hop& h) {
  Bear& b = st.big;
  const Spot from = st.beat_start[0];
  const double q = std::fmin(st.beat_time / 0.75, 1.0);
  // A climb jumps higher; the height is not scaled by the bear's size.
  const double height = 60 * st.scale + 0.12 * std::fmax(h.to.y - from.y, 0.0);
  set_pose(b, PoseCode::Hop, std::fmin(std::fmin(6 * q, 6 * (1 - q)), 1.0));
  b.lift = 4 * q * (1 - q) * height;
  b.x = from.x + q * (h.to.x - from.x);
  b.y = from.y + q * (h.to.y - from.y) + b.lift;
  b.size = from.size + (h.to.size - from.size) * smoothstep(std::clamp(q, 0.0, 1.0));
  if (q < 1) return false;
  b.lift = 0;
  set_pose(b, PoseCode::Walk);
  b.clock = 0;
  return true;
}

void little_in(Stage& st, const Spot& at) {
  st.little = Bear{.x = at.x, .y = at.y, .size = at.size, .alpha = 0, .little = true};
}

}  // namespace

bool carry_out(Stage& st, Rng& rng, double dt) {
  const Beat& beat = st.script.front();
  if (const auto* m = std::get_if<Move>(&beat)) return move(st, *m, dt);
  if (const auto* a = std::get_if<Act>(&beat)) return act(st, *a, rng, dt);
  if (const auto* h = std::get_if<Hop>(&beat)) return hop(st, *h);
  if (const auto* f = std::get_if<Face>(&beat)) {
    (f->who == Who::Big ? st.big : st.little).facing_left = f->left;
  } else if (const auto* p = std::get_if<Perch>(&beat)) {
    st.ledge = p->ledge;
  } else if (const auto* in = std::get_if<LittleIn>(&beat)) {
    little_in(st, in->at);
  } else if (std::holds_alternative<LittleOut>(beat)) {
    st.little.leaving = true;
  }
  return true;
}

}  // namespace stage::detail
