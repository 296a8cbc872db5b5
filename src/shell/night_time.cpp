/*
 * Carries one display through Night Time, with all state kept in the `Display` passed in. A sky
 * change stores the sky and rearranges the bears; `fade` then moves the darkness towards that
 * sky's target, and the pointer is parked only once the darkness has reached 1. The Deep visits
 * run on `deep_next`, which is first set when the sky turns Deep.
 */
#include "shell/night_time.hpp"

#include <vector>

#include "night/deep.hpp"
#include "night/fade.hpp"
#include "night/park.hpp"
#include "shell/probes.hpp"

namespace shell {

namespace {

// Seconds between tries to park the pointer while a neighbouring screen keeps it from parking.
constexpr double kParkRetry = 0.5;

night::Frame frame_of(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

void apply_sky(Display& d, night::Sky sky, IdleBears idle_bears, double now) {
  if (idle_bears == IdleBears::Off && sky == night::Sky::Day) {
    d.hide_all();
    return;
  }
  d.sky = sky;
  bool on = true;
  switch (sky) {
    case night::Sky::Deep:
      d.send_home();
      d.deep_next = now + night::kFirstVisitAfter;
      break;
    case night::Sky::Night:
      if (!d.glass) d.glass.emplace(*d.platform, d.info.frame);
      d.glass->show(d.info.frame);
      // Bears already out stay and only switch to night below.
      if (d.stages.empty()) d.send_out(now);
      break;
    case night::Sky::Day:
      // Lets the pointer be parked again next night.
      d.warped_at.reset();
      on = false;
      break;
  }
  // By night the bears may use the whole screen; by day they keep clear of the menu bar and Dock.
  const stage::Area area = area_of(on ? d.info.frame : d.info.visible);
  for (stage::Stage& st : d.stages) stage::set_night(st, on, area, d.rng);
  d.rehearse_again();
}

void deep_visits(Display& d, double now) {
  if (d.sky != night::Sky::Deep) return;
  switch (night::visit(now, d.deep_next, !d.stages.empty())) {
    case night::Visit::Wait:
      break;
    case night::Visit::GoHome:
      d.send_home();
      d.deep_next = night::next_after_home(now, d.rng.unit());
      break;
    case night::Visit::ComeOut:
      d.send_out(now);
      d.deep_next = night::next_after_out(now);
      break;
  }
}

bool fade(Display& d, double dt) {
  // Judged before the step, so the step that reaches the target still gets to the glass.
  const bool moving = d.darkness != night::target(d.sky);
  d.darkness = night::fade(d.darkness, d.sky, dt);
  if (moving && d.glass) d.glass->darken(d.darkness);
  return moving;
}

void park_pointer(Display& d, Point pointer, double now) {
  if (d.hold_until > now || !(d.darkness >= 1) || !contains(d.info.frame, pointer) || d.warped_at) {
    return;
  }
  // Reading the screens every frame of a night that cannot park would cost more than the bears.
  if (d.park_tried_at && now - *d.park_tried_at < kParkRetry) return;
  // Set before the search, so failed tries are spaced too: after one at 10.0, a call at 10.3
  // returns early.
  d.park_tried_at = now;
  std::vector<night::Frame> others;
  for (const ScreenInfo& s : d.platform->screens()) {
    if (s.number != d.info.number) others.push_back(frame_of(s.frame));
  }
  const std::optional<night::Point> spot =
      night::parking_spot(frame_of(d.info.frame), others, d.rng.unit());
  if (!spot) return;
  // Window-server y runs down: with a height of 1080, a spot at y 300 becomes 780.
  const double height = main_height(*d.platform, d.info.frame.height);
  d.platform->warp_pointer({spot->x, height - spot->y});
  d.last_pointer.reset();
  d.warped_at = now;
}

}  // namespace shell
