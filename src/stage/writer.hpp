#pragma once
// Shared by the show scripts: the notation they are written in. Internal to the stage.

#include <cmath>

#include "stage/stage.hpp"

namespace stage::detail {

// One script being written: the stage it reads, the random state it draws from, the beats.
struct Writer {
  const Stage& stage;
  Rng& rng;
  Script beats;

  double s() const { return stage.scale; }
  const Area& area() const { return stage.area; }
  double cx() const { return (stage.area.min_x + stage.area.max_x) / 2; }
  Point big_at() const { return {stage.big.x, stage.big.y}; }

  // A random point of the area clamped to where a full-size bear may stand; x is drawn first.
  Point candidate() {
    const double u1 = rng.unit();
    const double u2 = rng.unit();
    return stage.clamp(area().min_x + u1 * (area().max_x - area().min_x),
                       area().min_y + u2 * (area().max_y - area().min_y), 1);
  }
  // `y` limited to at most the top a full bear fits under, then at least its lowest footing.
  double ground_y(double y) const {
    return std::max(std::min(y, area().max_y - kBearAbove * s()), area().min_y + kBearBelow * s());
  }
  // `x` limited to the x range of bounds(z).
  double within_x(double x, double z) const {
    const auto [lo, hi] = stage.bounds(z);
    return std::max(std::min(x, hi.x), lo.x);
  }

  void add(Beat beat) { beats.push_back(std::move(beat)); }
  void add(const Script& more) { beats.insert(beats.end(), more.begin(), more.end()); }
  void move_big(Point to, double size = 1, double pace = 1) {
    add(Move{.big = Spot{to.x, to.y, size}, .pace = pace});
  }
  void act_big(double seconds, Pose pose, std::vector<Cue> cues = {}) {
    add(Act{.seconds = seconds, .big = pose, .cues = std::move(cues)});
  }
  void act_both(double seconds, Pose pose, std::vector<Cue> cues = {}) {
    add(Act{.seconds = seconds, .big = pose, .little = pose, .cues = std::move(cues)});
  }
  void face(Who who, bool left) { add(Face{.who = who, .left = left}); }
};

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

void write_little_bear(Writer& w);
void write_explore(Writer& w);
void write_tag(Writer& w);

}  // namespace stage::detail
