// One display's part of a tick: summons, activity, sending bears out and home, Night Time, and
// stepping and drawing what is on the screen.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "night/sky.hpp"
#include "shell/app.hpp"
#include "shell/night_time.hpp"
#include "shell/probes.hpp"
#include "shell/upcoming.hpp"

namespace shell {

namespace {

enum class Activity : std::uint8_t { Active, Waiting, Idle };

// Seconds after parking the pointer during which its jump is not taken for movement.
constexpr double kParkSettle = 0.4;
// The longest stage step and shimmer step, in seconds.
constexpr double kLongestStep = 0.1;
// The shimmer's strongest tint and the period of its pulse, in seconds.
constexpr double kShimmerAlpha = 0.035;
constexpr double kShimmerPeriod = 12;

// Takes a summon or show request into `d`: a show starts at once on bears already out, otherwise
// fresh bears come out with it. Bears on their way home are not out: a summon takes them down
// and sends fresh ones, as a show does.
void take_summons(Display& d, const Command& summons, double now) {
  d.hold_until = now + kSummonHold;
  if (const Play* play = std::get_if<Play>(&summons)) {
    if (!d.stages.empty() && !d.stages.front().leaving) {
      d.stages.front().play(play->show, d.rng);
      d.rehearse_again();
    } else {
      d.hide_all();
      d.pending_show = play->show;
      d.summoned = true;
    }
  } else {
    const bool all_leaving = std::all_of(d.stages.begin(), d.stages.end(),
                                         [](const stage::Stage& st) { return st.leaving; });
    if (!d.stages.empty() && all_leaving) d.hide_all();
    d.summoned = true;
  }
}

// Whether the user moved the pointer onto or across `d`; records where it is.
bool pointer_moved(Display& d, Point pointer) {
  const bool on = contains(d.info.frame, pointer);
  const bool moved = on && (!d.pointer_here || (d.last_pointer && *d.last_pointer != pointer));
  d.last_pointer = pointer;
  d.pointer_here = on;
  return moved;
}

// Tells the drawer what the stages will show next, every few frames or at once when they change
// course (a bear takes a pose or eases, a show starts): what playing them ahead showed, in the
// order they showed it, then every stage's current poses and then any stage's next beat further on.
// The drawer keeps its list between.
void want_ahead(Display& d, double now) {
  if (!d.ahead.on()) return;
  const std::uint64_t course = shell::course(d.stages);
  if (--d.rehearse_in > 0 && course == d.course) return;
  d.rehearse_in = kRehearseEvery;
  d.course = course;
  std::vector<pictures::Key> wanted, soon, later;
  rehearse(d.stages, d.rng, kRehearsedFrames, kMovingDelay, wanted);
  for (const stage::Stage& st : d.stages) upcoming(st, soon, later);
  wanted.insert(wanted.end(), soon.begin(), soon.end());
  wanted.insert(wanted.end(), later.begin(), later.end());
  d.ahead.want(wanted, d.pictures, d.parked, d.shelf, d.cache_scale, now);
}

void fade_shimmer(Display& d, double now, double dt) {
  if (d.shimmer.id() == 0) return;
  const double s = std::min(std::max(dt, 0.0), kLongestStep);
  const bool out =
      d.sky == night::Sky::Day && std::any_of(d.stages.begin(), d.stages.end(),
                                              [](const stage::Stage& st) { return !st.leaving; });
  d.shimmer_level += std::clamp((out ? 1.0 : 0.0) - d.shimmer_level, -2 * s, s);
  const double pulse = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * now / kShimmerPeriod);
  d.platform->set_window_alpha(d.shimmer.id(), d.shimmer_level * kShimmerAlpha * pulse);
  if (d.shimmer_level <= 0) {
    d.shimmer_level = 0;
    d.platform->order_out(d.shimmer.id());
  }
}

}  // namespace

double App::step(Display& d, double now, double dt, Point pointer,
                 const std::optional<Command>& summons, const Input& input) {
  if (summons) take_summons(d, *summons, now);
  const bool typed_here = input.everywhere || input.keyboard_display == d.info.number;
  const bool pointer_on = contains(d.info.frame, pointer);
  // The Saver edition keeps its bears off a screen that plays a full-screen video.
  const bool allowed = !saver() || !d.video;
  if (d.warped_at && now - *d.warped_at < kParkSettle) d.last_pointer.reset();
  const bool summoned = std::exchange(d.summoned, false);

  if (!allowed && !(d.hold_until > now)) {
    if (!d.stages.empty() || d.sky != night::Sky::Day || d.darkness > 0) d.hide_all();
    d.last_active = now;
    return kQuietDelay;
  }
  if (sky != d.sky) apply_sky(d, sky, idle_bears ? IdleBears::On : IdleBears::Off, now);

  const bool explicit_use = typed_here || (input.clicked && pointer_on);
  const bool active = pointer_moved(d, pointer) || explicit_use;
  Activity activity = Activity::Waiting;
  if (active) {
    d.last_active = now;
    activity = Activity::Active;
  } else if (now - d.last_active >= d.idle_after) {
    activity = Activity::Idle;
  }

  const bool held = d.hold_until > now;
  if (summoned) {
    if (d.stages.empty()) d.send_out(now);
  } else if (activity == Activity::Active) {
    if (!d.stages.empty() && !held) d.send_home();
  } else if (activity == Activity::Idle && d.stages.empty()) {
    // In the deep of the night the visits alone bring the bears out.
    if (d.sky != night::Sky::Deep && (d.sky != night::Sky::Day || idle_bears)) d.send_out(now);
  }

  deep_visits(d, now);
  const bool darkening = fade(d, dt);
  park_pointer(d, pointer, now);

  if (!darkening && d.stages.empty() && d.shimmer_level <= 0) {
    return d.darkness > 0 ? kDarkDelay : kQuietDelay;
  }
  animate(d, now, dt);
  return kMovingDelay;
}

void App::animate(Display& d, double now, double dt) {
  d.look_at_windows(now);
  const double step_dt = std::min(dt, kLongestStep);
  for (stage::Stage& st : d.stages) st.step(d.rng, step_dt);
  std::erase_if(d.stages, [](const stage::Stage& st) { return st.leaving && st.fade <= 0; });

  if (!d.stages.empty()) {
    std::vector<stage::Sprite> sprites;
    for (const stage::Stage& st : d.stages) {
      const std::vector<stage::Sprite> more = st.sprites();
      sprites.insert(sprites.end(), more.begin(), more.end());
    }
    if (d.glass) {
      d.glass->draw(sprites, d.pictures, d.parked, d.shelf, d.cache_scale, d.info.scale, now,
                    &d.ahead);
    }
    want_ahead(d, now);
    if (now - d.last_sweep > 0.3) {
      d.last_sweep = now;
      sweep(d.pictures, d.parked, kParkedBudget, now);
    }
  } else {
    if (d.glass) {
      if (d.darkness > 0 || d.sky != night::Sky::Day) {
        d.glass->draw({}, d.pictures, d.parked, d.shelf, d.cache_scale, 1, now);
      } else {
        d.glass->hide();
      }
    }
    d.pictures.clear();
    d.parked.clear();
  }
  fade_shimmer(d, now, dt);
}

}  // namespace shell
