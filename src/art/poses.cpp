// The raw values of each pose, before the level weighting; one function per pose.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/figure.hpp"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The sines every pose swings by: once and twice per cycle.
struct Swing {
  float phase, s1, s2;
  // Both sines go through whole turns as the phase runs from 0 to 1, so a pose built on them ends
  // where it began and loops without a jump.
  explicit Swing(float p) : phase(p), s1(std::sin(2 * kPi * p)), s2(std::sin(4 * kPi * p)) {}
};

float radians(float degrees) { return degrees * kPi / 180; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A paw pumping between out to the side (u = 0) and high up (u = 1).
PosedArm pumping_arm(float u) {
  // At u = 1 this is elbow (163, 86) and paw (172, 50), the arm that `hop` holds still.
  return {{166 - 3 * u, 108 - 22 * u}, {186 - 14 * u, 88 - 38 * u}, 0.6f + 0.4f * u};
}

Figure walk(const Swing& w) {
  Figure f;
  f.body_angle = 1.5f * w.s2;
  f.body_lift = 1.5f * std::abs(w.s2);
  // The sign of s2 picks the foot, so the two never step together. At phase 1/8, s2 is 1: left
  // 3.5, right 0; at 3/8 it is the other way round.
  f.left_step = 3.5f * std::max(w.s2, 0.0f);
  f.right_step = 3.5f * std::max(-w.s2, 0.0f);
  f.tilt = 1.5f * w.s2;
  f.face = Expression::Calm;
  return f;
}

Figure look(const Swing& w) {
  Figure f;
  f.stretch = 0.008f * w.s1;
  f.tilt = 3 + 1.5f * w.s1;
  f.look = 7;
  // A blink at the end of each breath.
  f.face = w.phase > 0.88f ? Expression::Content : Expression::Calm;
  return f;
}

Figure wave(const Swing& w) {
  Figure f;
  const Point elbow{163 + 1.5f * w.s1, 87};
  // The forearm swings between 2 and 32 degrees from upright and stays 35 long. The cosine is
  // negated because y grows downward: at s1 = 0 the paw is near (173.2, 53.5).
  const float a = radians(17 + 15 * w.s1);
  f.right_arm = PosedArm{elbow, elbow + Point{35 * std::sin(a), -35 * std::cos(a)}, 1};
  f.body_angle = 0.9f * w.s1;
  f.stretch = 0.007f * (1 - std::cos(4 * kPi * w.phase));
  // The 0.5 radian makes the head trail the body by about 0.08 of a cycle.
  f.tilt = 2.2f + 1.6f * std::sin(2 * kPi * w.phase - 0.5f);
  return f;
}

Figure roar(const Swing& w) {
  const float phase = w.phase;
  const float grow = smoothstep(std::min(phase / 0.16f, 1.0f));
  const float u1 = clamp01((phase - 0.2f) / 0.08f);
  const float u2 = clamp01((phase - 0.82f) / 0.18f);
  // The crouch builds until phase 0.16, holds to 0.2 and is gone by 0.28, while `b` rises over
  // that same last stretch, holds until 0.82 and falls to 0 at 1. Both are 0 at either end of the
  // cycle, so the roar loops cleanly.
  const float wind_up = grow * (1 - smoothstep(u1));
  const float b = smoothstep(u1) * (1 - smoothstep(u2));
  // Nine whole shakes per cycle; the uses below scale it by `b`, so it dies away with the roar.
  const float shake = std::sin(18 * kPi * phase);
  Figure f;
  const PosedArm arm{
      {160 + 6 * b, 112 - 20 * b}, {160 + 16 * b, 92 - 34 * b + 1.5f * shake * b * b}, b};
  f.left_arm = arm;
  f.right_arm = arm;
  f.body_angle = 0.5f * shake * b;
  f.stretch = 0.035f * b - 0.06f * wind_up;  // a crouch before the roar, a stretch during it
  f.tilt = 0.8f * shake * b;
  f.mouth = b * (0.94f + 0.06f * shake * b);
  f.face = b > 0.15f ? Expression::Roaring : Expression::Calm;
  return f;
}

Figure dance(const Swing& w) {
  Figure f;
  // The arms pump in opposition: at s1 = 1 the left has u = 0 and the right u = 1.
  f.left_arm = pumping_arm((1 - w.s1) / 2);
  f.right_arm = pumping_arm((1 + w.s1) / 2);
  f.body_angle = -2 * w.s1;
  f.body_lift = 2.5f * std::abs(w.s2);
  f.sway = 8 * w.s1;
  f.left_step = 4 * std::max(w.s1, 0.0f);
  f.right_step = 4 * std::max(-w.s1, 0.0f);
  f.tilt = 5 * w.s1;
  return f;
}

// A still pose: the swing is ignored.
Figure hop(const Swing&) {
  Figure f;
  const PosedArm arm{{163, 86}, {172, 50}, 1};
  f.left_arm = arm;
  f.right_arm = arm;
  f.left_step = 6;
  f.right_step = 6;
  f.stretch = 0.03f;
  return f;
}

Figure sit(const Swing& w) {
  Figure f;
  // Opposite weights from 0 to 1 that add up to 1. Setting `dangle` is also what makes
  // `front_view` draw the bear seated.
  f.dangle = std::pair{(1 + w.s1) / 2, (1 - w.s1) / 2};
  f.body_angle = 1.5f * w.s1;
  f.tilt = 4 * std::sin(2 * kPi * w.phase - 0.6f);
  f.look = 4 * w.s1;
  f.face = Expression::Calm;
  return f;
}

Figure wiggle(const Swing& w) {
  Figure f;
  f.body_angle = -1.5f * w.s1;
  f.body_lift = 1.5f * std::abs(w.s2);
  f.sway = 12 * w.s1;
  f.left_step = 3 * std::max(w.s1, 0.0f);
  f.right_step = 3 * std::max(-w.s1, 0.0f);
  f.tilt = 4 * w.s1;
  f.face = Expression::Calm;
  return f;
}

Figure walk_away(const Swing& w) {
  // Takes steps, lift, body angle and face from `walk`; the tilt is replaced so that it runs
  // against the body angle.
  Figure f = walk(w);
  f.sway = 4 * w.s2;
  f.tilt = -w.s2;
  return f;
}

Figure stoop(const Swing& w) {
  Figure f;
  f.right_arm = PosedArm{{170, 122}, {186, 150 + 4 * w.s1}, 0};
  f.body_angle = 9 + w.s1;
  f.sway = -7;
  f.stretch = -0.07f;
  f.tilt = 5;
  f.look = 8;
  f.face = Expression::Calm;
  return f;
}

Figure reach(const Swing& w) {
  Figure f;
  f.right_arm = PosedArm{{166, 112}, {190 + 2 * w.s1, 112}, 0};
  f.body_angle = 4 + w.s1;
  f.tilt = 4;
  f.look = 8;
  f.face = Expression::Calm;
  return f;
}

Figure eat(const Swing& w, stage::Snack snack) {
  const float phase = w.phase;
  float bite = 0;
  // Each bite is a triangle reaching 1 at its centre and 0 at 0.07 to either side; at phase 0.155
  // the first gives 0.5. The centres are 0.26 apart, so bites never overlap.
  for (float c : {0.12f, 0.38f, 0.64f}) bite = std::max(bite, 1 - std::abs(phase - c) / 0.07f);
  const float chew = std::sin(24 * kPi * phase);
  // Goes from 0 to 1 within 0.03 after `c`, so the snack shrinks just after the bite peaks.
  const auto after = [&](float c) { return smoothstep(clamp01((phase - c) / 0.03f)); };
  Figure f;
  // The paw brings the snack to the mouth at each bite.
  f.right_arm = PosedArm{{157, 116}, {140 - 16 * bite, 92 - 7 * bite}, 0};
  f.body_lift = 0.8f * std::abs(chew);
  f.tilt = 2 + 1.5f * w.s1 - 2 * bite;
  f.mouth = bite > 0.3f ? 0.55f * bite : 0.5f + 0.5f * chew;
  // The three losses add up to 1: the scale goes 1, 0.72, 0.4, 0. Below the small threshold `held`
  // stays unset, so no speck of snack is drawn.
  f.held_scale = clamp01(1 - 0.28f * after(0.12f) - 0.32f * after(0.38f) - 0.4f * after(0.64f));
  if (f.held_scale > 0.02f) f.held = snack;
  // The order of tests matters: a bite must win over chewing, since the second and third bites
  // also lie past 0.12. Calm is left only for the start, before the first bite opens the mouth.
  f.face = phase > 0.86f   ? Expression::Content
           : bite > 0.3f   ? Expression::Roaring
           : phase > 0.12f ? Expression::Chewing
                           : Expression::Calm;
  return f;
}

Figure cheer(const Swing& w, bool little) {
  Figure f;
  // Driven by s2, this arm pumps twice for each sway of the body.
  f.left_arm = pumping_arm((1 + w.s2) / 2);
  f.right_arm = PosedArm{{168, 114}, {187, little ? 88.0f : 104.0f}, 0};
  f.body_angle = 2 * w.s1;
  f.body_lift = 2.5f * std::abs(w.s2);
  f.sway = 7 * w.s1;
  f.left_step = 4 * std::max(-w.s1, 0.0f);
  f.right_step = 4 * std::max(w.s1, 0.0f);
  f.tilt = 3 + 3 * w.s1;
  f.look = 6;
  return f;
}

Figure hug(const Swing& w) {
  Figure f;
  f.right_arm = PosedArm{{170, 118}, {194, 112 + 1.5f * w.s2}, 0};
  f.body_angle = 4 + 1.2f * w.s1;
  f.tilt = 7 + 1.5f * w.s1;
  f.look = 8;
  f.face = Expression::Content;
  return f;
}

Figure nuzzle(const Swing& w, bool little) {
  // Half a sine turn: 0 at phase 0, 1 at 0.5 and back to 0 at 1, so the cycle still closes.
  const float h = std::sin(kPi * w.phase);  // one swell per cycle
  Figure f;
  f.right_arm = PosedArm{{164, 120}, {180, 118}, 0};
  f.body_angle = 3 + 4 * h;
  f.tilt = 3 + 6 * h;
  f.look = 8 + 4 * h;
  f.mouth = h;
  // At the peak the little bear stretches by 0.09 while the big one shrinks by 0.02.
  f.stretch = little ? 0.09f * h : -0.02f * h;
  f.face = Expression::Cooing;
  return f;
}

}  // namespace

Figure raw_pose(stage::PoseCode code, const PoseMoment& moment) {
  using enum stage::PoseCode;
  const Swing w(moment.phase);
  switch (code) {
    case Walk:
      return walk(w);
    case Look:
      return look(w);
    case Wave:
      return wave(w);
    case Roar:
      return roar(w);
    case Dance:
      return dance(w);
    case Hop:
      return hop(w);
    case Sit:
      return sit(w);
    case Wiggle:
      return wiggle(w);
    case WalkAway:
      return walk_away(w);
    case Stoop:
      return stoop(w);
    case Reach:
      return reach(w);
    case Eat:
      return eat(w, moment.snack);
    case Cheer:
      return cheer(w, moment.little);
    case Hug:
      return hug(w);
    case Nuzzle:
      return nuzzle(w, moment.little);
  }
  // Reached only by a code that matches no case; it yields a default figure.
  return {};
}

}  // namespace art
