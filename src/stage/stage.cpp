/*
 * Places the big bear on a new stage, starts and ends shows, and switches night mode. Starting a
 * show first ends the old one, then writes a script from the settled state. Ending only marks
 * props and the little bear for fading; step carries the fades out.
 */
#include "stage/stage.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stage {

// Repeating a pose leaves its clock running. If the bear must turn first, the picture waits until
// turn_and_fade swaps it half-way.
void set_pose(Bear& bear, Pose p, double level) {
  if (bear.next_pose != p) {
    bear.next_pose = p;
    bear.clock = 0;
  }
  bear.level = level;
  if (bear.turn == 0 && !needs_turn(bear)) bear.pose = p;
}

std::pair<Point, Point> Stage::bounds(double z) const {
  const double s = scale;
  return {{area.min_x + kBearHalfWidth * s * z, area.min_y + kBearBelow * s * z},
          {area.max_x - kBearHalfWidth * s * z, area.max_y - kBearAbove * s * z}};
}

Point Stage::clamp(double x, double y, double z) const {
  // On an area too small for the bear the lower bound wins.
  const auto [lo, hi] = bounds(z);
  return {std::max(std::min(x, hi.x), lo.x), std::max(std::min(y, hi.y), lo.y)};
}

Stage Stage::create(const Area& area, Lead lead, std::optional<Show> show, Rng& rng,
                    double height) {
  Stage stage;
  stage.area = area;
  stage.lead = lead == Lead::Yes;
  stage.scale = height / kBearUnits;
  const double x = area.min_x + rng.unit() * (area.max_x - area.min_x);
  const double y = area.min_y + rng.unit() * (area.max_y - area.min_y);
  const Point at = stage.clamp(x, y, 1);
  stage.big.x = at.x;
  stage.big.y = at.y;
  stage.little = Bear{.size = kLittleSize, .alpha = 0, .little = true, .present = false};
  if (show) stage.play(*show, rng);
  return stage;
}

void Stage::play(Show next, Rng& rng) {
  if (leaving) return;
  // Must come before write, which reads the stage: stop settles the big bear's size and place.
  stop();
  const Script beats = write(next, rng);
  script.assign(beats.begin(), beats.end());
  show = next;
  beat_time = 0;
  next_cue = 0;
  beat_start = {Spot{big.x, big.y, big.size}, Spot{little.x, little.y, little.size}};
}

void Stage::stop() {
  script.clear();
  show.reset();
  ledge.reset();
  // A fade under way keeps its start: with fade_at 2 at age 2.1 the prop still goes at 2.3, while
  // one due at 5 starts fading now.
  for (Prop& prop : props)
    prop.fade_at = prop.fade_at ? std::min(*prop.fade_at, prop.age) : prop.age;
  if (little.present) little.leaving = true;
  big.lift = 0;
  set_pose(big, PoseCode::Walk);
  // set_pose restarts the clock only on a change, and the bear may be walking already.
  big.clock = 0;
  big.size = std::max(std::min(big.size, 1.9), 0.35);
  const Point at = clamp(big.x, big.y, big.size);
  big.x = at.x;
  big.y = at.y;
}

void set_night(Stage& stage, bool on, const Area& area, Rng& rng) {
  if (on == stage.night) return;
  stage.night = on;
  stage.area = area;
  if (!on) {
    // The fireflies stay: step dims their glow and clears them at zero.
    stage.stop();
    return;
  }
  // With this list empty, follow_window makes a bear on a ledge hop down.
  stage.ledges.clear();
  stage.fireflies.clear();
  for (int i = 0; i < 9; ++i) {
    Firefly fly;
    fly.x = area.min_x + rng.unit() * (area.max_x - area.min_x);
    fly.y = area.min_y + rng.unit() * (area.max_y - area.min_y);
    fly.heading = rng.unit() * 2 * std::numbers::pi;
    fly.phase = rng.unit();
    stage.fireflies.push_back(fly);
  }
}

// choose_next passes over these on other stages; play does not check.
bool needs_lead(Show show) {
  switch (show) {
    case Show::Sit:
    case Show::WindowDance:
    case Show::Berries:
    case Show::LittleBear:
    case Show::Explore:
    case Show::Tag:
      return true;
    default:
      return false;
  }
}

bool needs_ledge(Show show) { return show == Show::Sit || show == Show::WindowDance; }

}  // namespace stage
