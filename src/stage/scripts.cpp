// The scripts of the shows the big bear plays alone, and the frame every script shares.

#include <algorithm>

#include "stage/writer.hpp"

namespace stage {

using detail::distance;
using detail::Writer;

namespace {

void write_wave(Writer& w) {
  const int n = 3 + (w.rng.coin32() ? 1 : 0);
  w.act_big(0.7 + 0.8 * n, PoseCode::Wave);
}

void write_wiggle(Writer& w) {
  w.act_big(4.42, PoseCode::Wiggle);
  w.act_big(1.6, PoseCode::Dance);
}

void write_borv(Writer& w) { w.act_big(2.7, PoseCode::Roar, {Cue::bubble(0.8)}); }

// The bear walks down the screen towards the viewer, growing, then back to a far spot.
void write_closer(Writer& w) {
  const double u = w.rng.unit();
  const Spot far = w.stage.far_spot(w.rng);
  const bool wave = w.rng.coin();
  const Area& a = w.area();
  const double z = std::max(std::min((a.max_y - a.min_y) / (218.36 * w.s()), 1.9), 1.0);
  const Point b = w.big_at();
  const Point target = w.stage.clamp(b.x + (0.4 + 0.5 * u) * (w.cx() - b.x), a.min_y, z);
  w.move_big(target, z);
  if (wave) {
    w.act_big(3.1, PoseCode::Wave);
  } else {
    w.act_big(2.7, PoseCode::Roar, {Cue::bubble(0.8)});
  }
  w.move_big({far.x, far.y}, far.size);
}

// "sit" and "window-dance": hop onto a window's top edge, shrinking to fit, and back down.
void write_on_window(Writer& w, Show show) {
  const Stage& st = w.stage;
  if (st.ledges.empty()) {
    w.act_big(4.0, PoseCode::Dance);
    return;
  }
  const bool sit = show == Show::Sit;
  const Ledge e = st.ledges[static_cast<std::size_t>(w.rng.below(st.ledges.size()))];
  const double u = w.rng.unit();
  const double s = w.s();
  const Area& a = w.area();
  const double z = std::min(std::max(std::min((a.max_y - e.top) / (kLedgeRoomUnits * s),
                                              (e.hi - e.lo) / (kLedgeWidthUnits * s)),
                                     kSmallestLedgeSize),
                            1.0);
  const double margin = (sit ? 62 : 70) * s * z;
  const double lo = e.lo + margin;
  const double hi = std::max(e.hi - margin, lo);
  const double x = lo + u * (hi - lo);
  const double xg = w.within_x(x, 1);
  const double ya = w.ground_y(e.top - 130 * s);
  // A seated bear's feet hang below the edge.
  const double drop = sit ? 22 * s * z : 0;

  w.move_big({xg, ya});
  w.add(Hop{Spot{x, e.top - drop, z}});
  w.add(Perch{e});
  if (sit) {
    w.act_big(7.5, PoseCode::Sit);
  } else {
    w.act_big(5.0, PoseCode::Dance);
    w.act_big(3.2, PoseCode::Wiggle);
    w.act_big(2.2, PoseCode::Dance);
  }
  w.add(Perch{});
  const double u2 = w.rng.unit();
  w.add(Hop{Spot{xg, w.ground_y(e.top - (60 * u2 + 110) * s), 1}});
}

struct Candy {
  Point at;
  std::uint8_t colour;
  bool left;  // the bear faces left there, towards the middle
};

// Three or four candies tossed down at spread-out places, a dance, then eaten last to first.
void write_candy(Writer& w) {
  const int n = 3 + (w.rng.coin32() ? 1 : 0);
  std::array<std::uint8_t, 5> colours{0, 1, 2, 3, 4};
  w.rng.shuffle(std::span<std::uint8_t>(colours));
  const double s = w.s();

  std::vector<Candy> candies;
  Point prev = w.big_at();
  for (int i = 0; i < n; ++i) {
    const auto fits = [&](Point c) {
      const double hop = distance(c, prev) / s;
      return hop >= 150 && hop < 420 &&
             std::all_of(candies.begin(), candies.end(),
                         [&](const Candy& k) { return distance(k.at, c) > 190 * s; });
    };
    Point c = w.candidate();
    // After twelve refusals the next candidate is taken as it is.
    for (int tries = 0; tries < 12 && !fits(c); ++tries) c = w.candidate();
    candies.push_back({c, colours[static_cast<std::size_t>(i)], c.x > w.cx()});
    prev = c;
  }

  for (std::size_t i = 0; i < candies.size(); ++i) {
    const Candy& k = candies[i];
    w.move_big(k.at);
    w.face(Who::Big, k.left);
    const double land_x = k.left ? k.at.x - 92 * s : k.at.x + 92 * s;
    w.act_big(1.0, PoseCode::Stoop,
              {Cue::place_snack(0.4, k.colour, candy_id(i), land_x, k.at.y + 6 * s)});
  }
  w.act_big(2.0, PoseCode::Dance);
  for (std::size_t i = candies.size(); i-- > 0;) {
    const Candy& k = candies[i];
    if (i + 1 != candies.size()) w.move_big(k.at);
    w.face(Who::Big, k.left);
    w.act_big(0.9, PoseCode::Stoop, {Cue::take_snack(0.35, candy_id(i))});
    w.act_big(3.3, Pose::eat(Snack::candy(k.colour)));
  }
  w.act_big(2.0, PoseCode::Dance, {Cue::sparkles(0.3, Who::Big)});
}

// Plants a bush in front of itself, on the side of the middle, and eats four of its berries.
void write_berries(Writer& w) {
  const Spot far = w.stage.far_spot(w.rng);
  const bool left = far.x > w.cx();
  const double s = w.s();
  const double x =
      left ? std::max(far.x, w.area().min_x + 205 * s) : std::min(far.x, w.area().max_x - 205 * s);
  w.move_big({x, far.y}, far.size);
  w.face(Who::Big, left);
  w.act_big(
      1.9, PoseCode::Stoop,
      {Cue::of(0.4, Effect::Dig), Cue::of(0.95, Effect::Dig), Cue::of(1.4, Effect::PlantSprout)});
  w.act_big(1.6, PoseCode::Look);
  w.act_big(3.2, PoseCode::Dance, {Cue::of(0.5, Effect::GrowBush)});
  std::vector<Cue> berries;
  for (std::uint8_t i = 0; i < 7; ++i) berries.push_back(Cue::add_berry(0.4 + 0.3 * i, i));
  w.act_big(2.9, PoseCode::Look, berries);
  // The berries on the bear's side of the bush.
  constexpr std::array<std::size_t, 4> kLeftPicks{3, 2, 5, 1}, kRightPicks{0, 6, 4, 1};
  for (std::size_t berry : left ? kLeftPicks : kRightPicks) {
    w.act_big(0.95, PoseCode::Reach, {Cue::take_snack(0.4, berry_id(berry))});
    w.act_big(3.3, Pose::eat(Snack::berry()));
  }
  w.act_big(2.2, PoseCode::Dance,
            {Cue::sparkles(0.2, Who::Big), Cue::of(1.4, Effect::ClearGarden)});
}

void write_show(Writer& w, Show show) {
  switch (show) {
    case Show::Wave:
      return write_wave(w);
    case Show::Wiggle:
      return write_wiggle(w);
    case Show::Borv:
      return write_borv(w);
    case Show::Closer:
      return write_closer(w);
    case Show::Sit:
    case Show::WindowDance:
      return write_on_window(w, show);
    case Show::Candy:
      return write_candy(w);
    case Show::Berries:
      return write_berries(w);
    case Show::LittleBear:
      return detail::write_little_bear(w);
    case Show::Explore:
      return detail::write_explore(w);
    case Show::Tag:
      return detail::write_tag(w);
  }
}

}  // namespace

Script Stage::write(Show show, Rng& rng) const {
  Writer w{*this, rng, {}};
  // A bear that is not at its normal size first returns to it where it stands.
  if (big.size != 1) w.move_big(clamp(big.x, big.y, 1));
  write_show(w, show);
  w.face(Who::Big, false);
  return std::move(w.beats);
}

Spot Stage::far_spot(Rng& rng) const {
  Writer w{*this, rng, {}};
  const double need = 0.35 * std::max(area.max_x - area.min_x, area.max_y - area.min_y);
  const Point bear = w.big_at();
  Point best = w.candidate();
  for (int i = 0; i < 6 && distance(best, bear) < need; ++i) {
    const Point other = w.candidate();
    if (distance(other, bear) > distance(best, bear)) best = other;
  }
  return {best.x, best.y, 1};
}

}  // namespace stage
