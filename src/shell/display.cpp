/*
 * Fits one screen's bears, glass and tint to that screen, brings them out and takes them down.
 * Changes of screen go through `layout`, which refits whatever already exists, while `send_out`
 * builds the stages anew and makes the two overlay windows on first need. Leaving has two paths:
 * `send_home` only marks the stages, which walk off as later ticks step them, and `hide_all` drops
 * them at once.
 */
#include "shell/display.hpp"

#include "shell/probes.hpp"
#include "stage/ledge.hpp"

namespace shell {

namespace {

// The bear's design height in units.
constexpr double kBearUnits = 226;

}  // namespace

stage::Area area_of(const Rect& rect) {
  return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

Display::Display(Platform& platform, const opts::Options& options, const ScreenInfo& info,
                 double now, std::uint64_t seed)
    : platform(&platform),
      options(options),
      idle_after(options.idle),
      last_active(now),
      info(info),
      ahead(platform, kMissing),
      rng{seed} {
  layout();
}

double Display::bear_height() const { return options.size * info.frame.height; }

void Display::layout() {
  const double bear = bear_height();
  const double pixel_scale = info.scale * bear / kBearUnits;
  // Pictures fit one pixel scale only: a 270-point bear on a screen of scale 2 gives 2 * 270 /
  // 226, about 2.39. `cache_scale` starts at 0, so the constructor's call takes this branch too.
  if (pixel_scale != cache_scale) {
    pictures.clear();
    parked.clear();
    shelf.clear();
    ahead.clear();
    cache_scale = pixel_scale;
    last_sweep = 0;
    if (glass) glass->hide();
  }
  // At night the stage spans the whole frame, by day only the visible part.
  const stage::Area area = area_of(sky != night::Sky::Day ? info.frame : info.visible);
  rehearse_again();
  for (stage::Stage& st : stages) {
    st.area = area;
    st.scale = bear / kBearUnits;
    st.stop();
  }
  if ((!stages.empty() || darkness > 0) && glass) {
    glass->show(info.frame);
    // A new pixel scale hid the glass, and with it the night's darkness: bring it back.
    if (darkness > 0) glass->darken(darkness);
  }
  if (shimmer.id() != 0) platform->set_window_frame(shimmer.id(), info.frame);
}

void Display::send_out(double now) {
  const double bear = bear_height();
  // Taken out of the field, so that a later outing does not repeat the show.
  const std::optional<stage::Show> show = std::exchange(pending_show, std::nullopt);
  // Zero lifts the 0.2 second limit in `look_at_windows`, so the new lead gets its ledges below.
  last_look = 0;
  stages.clear();
  rehearse_again();
  for (std::size_t i = 0; i < options.bears; ++i) {
    stages.push_back(stage::Stage::create(area_of(info.visible),
                                          i == 0 ? stage::Lead::Yes : stage::Lead::No, std::nullopt,
                                          rng, bear));
  }
  if (sky != night::Sky::Day) {
    for (stage::Stage& st : stages) stage::set_night(st, true, area_of(info.frame), rng);
  }
  look_at_windows(now);
  if (show && !stages.empty()) stages.front().play(*show, rng);
  if (options.shimmer && shimmer.id() == 0) {
    shimmer = Window(*platform, platform->create_overlay(info.frame));
    platform->set_window_fill(shimmer.id(), WindowFill::Black);
    platform->set_window_alpha(shimmer.id(), 0);
  }
  if (shimmer.id() != 0 && sky == night::Sky::Day) platform->order_front(shimmer.id());
  if (!glass) glass.emplace(*platform, info.frame);
  glass->show(info.frame);
}

// The shelf is kept, so pictures of the same scale need not be rendered again. With `sky` back at
// Day, the next `App::step` that gets past its video check applies any night anew.
void Display::hide_all() {
  stages.clear();
  sky = night::Sky::Day;
  darkness = 0;
  warped_at.reset();
  if (glass) glass->hide();
  pictures.clear();
  parked.clear();
  if (shimmer.id() != 0 && shimmer_level > 0) platform->order_out(shimmer.id());
  shimmer_level = 0;
}

void Display::look_at_windows(double now) {
  if (last_look > 0 && now - last_look < 0.2) return;
  last_look = now;
  if (stages.empty()) return;
  const std::vector<OpenWindow> windows =
      open_windows(*platform, main_height(*platform, info.frame.height));
  stage::Stage& lead = stages.front();
  if (lead.night) {
    lead.ledges.clear();
    return;
  }
  std::vector<stage::WindowRect> rects;
  rects.reserve(windows.size());
  for (const OpenWindow& w : windows) rects.push_back({w.left, w.right, w.top, w.bottom, w.number});
  lead.ledges = stage::bear_ledges(rects, area_of(info.visible), lead.scale);
}

void Display::send_home() {
  // Qualified because the member's name hides the free function.
  for (stage::Stage& st : stages) shell::send_home(st);
  rehearse_again();
}

void send_home(stage::Stage& st) {
  // `App::step` may ask on every active tick; without this the walk's pose would be set again each
  // time.
  if (st.leaving) return;
  st.leaving = true;
  st.script.clear();
  st.ledge.reset();
  stage::set_pose(st.big, stage::PoseCode::Walk);
  stage::set_pose(st.little, stage::PoseCode::Walk);
}

}  // namespace shell
