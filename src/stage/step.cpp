// Advancing a stage in time: turns, fades, props, fireflies, going home, riding a window, and
// choosing what comes next between shows.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stage/stage.hpp"
#include "stage/stepping.hpp"

namespace stage {

namespace {

// A bear turning between front and back switches picture half-way, when it is edge-on.
void turn_and_fade(Bear& bear, double dt) {
  if (bear.turn > 0 || needs_turn(bear)) {
    bear.turn += dt / 0.3;
    if (bear.turn >= 0.5) bear.pose = bear.next_pose;
    if (bear.turn >= 1) bear.turn = 0;
  }
  const double target = bear.leaving ? 0 : 1;
  bear.alpha += std::clamp(target - bear.alpha, -2 * dt, 2 * dt);
  if (bear.leaving && bear.alpha <= 0) bear.present = false;
}

void wander(Stage& st, Rng& rng, double dt) {
  const double s = st.scale;
  const Area& a = st.area;
  for (Firefly& fly : st.fireflies) {
    fly.heading += (rng.unit() - 0.5) * 5 * std::sqrt(dt);
    fly.phase = fly.phase + dt / 4.5;
    fly.phase -= std::floor(fly.phase);
    fly.x += std::cos(fly.heading) * 26 * s * dt;
    fly.y += std::sin(fly.heading) * 26 * s * dt;
    // Near an edge the light turns back inwards; the vertical rule wins when both apply.
    if (fly.x < a.min_x + 30 * s || fly.x > a.max_x - 30 * s) {
      fly.heading = fly.x < a.min_x + 30 * s ? 0 : std::numbers::pi;
    }
    if (fly.y < a.min_y + 30 * s || fly.y > a.max_y - 30 * s) {
      fly.heading = fly.y < a.min_y + 30 * s ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    }
    fly.x = std::max(std::min(fly.x, a.max_x - 15 * s), a.min_x + 15 * s);
    fly.y = std::max(std::min(fly.y, a.max_y - 15 * s), a.min_y + 15 * s);
  }
}

// Bears walk off towards the nearer side while the whole stage fades out.
void go_home(Stage& st, double dt) {
  const double s = st.scale;
  const Area& a = st.area;
  st.fade = std::max(st.fade - dt / 0.6, 0.0);
  for (Bear* bear : {&st.big, &st.little}) {
    set_pose(*bear, PoseCode::Walk);
    bear->clock += 2.2 * dt;
    const bool right = bear->x - a.min_x > a.max_x - bear->x;
    bear->x += (right ? 1 : -1) * 1.32 * kBearUnits * s * dt;
    const double reach = kBearHalfWidth * s * bear->size;
    bear->x = std::max(std::min(bear->x, a.max_x - reach), a.min_x + reach);
  }
}

// The big bear rides along with a window that moved, or falls off when its spot is gone.
void follow_window(Stage& st, Rng& rng) {
  const Ledge was = *st.ledge;
  for (const Ledge& e : st.ledges) {
    if (e.window != was.window) continue;
    const double dx = e.left - was.left;
    const double x = st.big.x + dx;
    if (x < e.lo || x > e.hi) continue;
    const double dy = e.top - was.top;
    if (dx != 0 || dy != 0) {
      st.big.x = x;
      st.big.y += dy;
      st.beat_start[0].x += dx;
      st.beat_start[0].y += dy;
    }
    st.ledge = e;
    return;
  }
  st.ledge.reset();
  st.show.reset();
  st.script.clear();
  const double u = rng.unit();
  set_pose(st.big, PoseCode::Walk);
  st.big.clock = 0;
  const Point to = st.clamp(st.big.x, st.big.y - (60 * u + 110) * st.scale, 1);
  st.script.push_back(Hop{Spot{to.x, to.y, 1}});
  detail::restart_beat(st);
}

// One or two runs to far spots, then the next show from the shuffled bag.
void choose_next(Stage& st, Rng& rng) {
  if (st.runs_left > 0) {
    st.runs_left -= 1;
    st.script.push_back(Move{.big = st.far_spot(rng), .pace = 1});
    return;
  }
  st.runs_left = 1 + (rng.coin32() ? 1 : 0);
  for (int draw = 0; draw < 22; ++draw) {
    if (st.bag.empty()) {
      // Explore and tag come twice in every bag.
      for (std::uint8_t c = 0; c < kShowCount; ++c) st.bag.push_back(static_cast<Show>(c));
      st.bag.push_back(Show::Explore);
      st.bag.push_back(Show::Tag);
      rng.shuffle(std::span<Show>(st.bag));
    }
    const Show show = st.bag.back();
    st.bag.pop_back();
    if (!st.bag.empty() && show == st.last_show) {
      st.bag.insert(st.bag.begin(), show);
      continue;
    }
    if (needs_lead(show) && !st.lead) continue;
    if (needs_ledge(show) && st.ledges.empty()) continue;
    st.show = show;
    st.last_show = show;
    const Script beats = st.write(show, rng);
    st.script.assign(beats.begin(), beats.end());
    return;
  }
}

}  // namespace

namespace detail {

void restart_beat(Stage& st) {
  st.beat_time = 0;
  st.next_cue = 0;
  st.beat_start = {Spot{st.big.x, st.big.y, st.big.size},
                   Spot{st.little.x, st.little.y, st.little.size}};
}

}  // namespace detail

void Stage::step(Rng& rng, double dt) {
  dt = std::clamp(dt, 0.0, 0.1);
  turn_and_fade(big, dt);
  turn_and_fade(little, dt);

  for (Prop& prop : props) prop.age += dt;
  std::erase_if(props, [](const Prop& p) { return p.fade_at && p.age >= *p.fade_at + 0.3; });

  glow += std::clamp((night ? 1.0 : 0.0) - glow, -2 * dt, dt / 3);
  wander(*this, rng, dt);
  if (!night && glow <= 0) fireflies.clear();

  if (leaving) {
    go_home(*this, dt);
    return;
  }
  fade = std::min(fade + 2 * dt, 1.0);

  if (ledge) follow_window(*this, rng);
  beat_time += dt;
  if (script.empty()) {
    choose_next(*this, rng);
    detail::restart_beat(*this);
    return;
  }
  if (detail::carry_out(*this, rng, dt)) {
    script.pop_front();
    if (script.empty()) {
      show.reset();
      ledge.reset();
    }
    detail::restart_beat(*this);
  }
}

}  // namespace stage
