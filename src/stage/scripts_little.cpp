// The scripts of the shows with the little bear, and its entrance and exit.

#include <algorithm>

#include "stage/writer.hpp"

namespace stage {

namespace detail {

namespace {

// What the two bears do together at each place they explore, three of these in shuffled order.
enum class Activity : std::uint8_t { Cheer, Roar, Wiggle, Dance, Hug };
// Each activity appears once, so the first three entries of a shuffled copy never repeat one.
constexpr std::array<Activity, 5> kActivities{Activity::Cheer, Activity::Roar, Activity::Wiggle,
                                              Activity::Dance, Activity::Hug};
// Inserting an activity before Hug without adding it to the table stops the build here.
static_assert(static_cast<std::size_t>(Activity::Hug) + 1 == kActivities.size());

// Big and little bear side by side, `gap` units either side of the meeting point.
void pair_up(Writer& w, double xm, double ym, double gap, double d) {
  const double s = w.s();
  // The side d is 1 with the little bear on the right and -1 with it on the left; a gap of 46
  // leaves the bears 92 * s apart.
  w.add(Move{.big = Spot{xm - gap * d * s, ym, 1},
             .little = Spot{xm + gap * d * s, ym, kLittleSize},
             .pace = 1});
}

}  // namespace

// The little bear visits from the side away from the big bear: waves, play, hugs, goodbye.
void write_little_bear(Writer& w) {
  const double u = w.rng.unit();
  const Area& a = w.area();
  const double s = w.s();
  const Point b = w.big_at();
  const bool big_left = w.cx() > b.x;
  const double ym = w.ground_y(b.y);
  const Point entry = w.stage.clamp(big_left ? a.max_x : a.min_x, ym, kLittleSize);
  // The meeting point lies 40 to 60 per cent of the way across the area; u = 0.5 gives the exact
  // middle.
  const double xm = a.min_x + (0.4 + 0.2 * u) * (a.max_x - a.min_x);
  const double d = big_left ? 1 : -1;
  const double lt = w.within_x(xm + 250 * d * s, kLittleSize);

  w.add(LittleIn{Spot{entry.x, entry.y, kLittleSize}});
  // True means facing left, so the two look at each other: a big bear left of the middle faces
  // right, and its visitor faces left.
  w.face(Who::Big, !big_left);
  w.face(Who::Little, big_left);
  w.add(Move{.little = Spot{lt, entry.y, kLittleSize}, .pace = 1});
  w.add(Act{.seconds = 2.3,
            .big = PoseCode::Look,
            .little = PoseCode::Wave,
            .cues = {Cue::hearts(0.8, Who::Big), Cue::hearts(1.2, Who::Big)}});
  pair_up(w, xm, ym, 76, d);
  w.act_both(6.6, PoseCode::Cheer, {Cue::sparkles(1.2, Who::Little), Cue::sparkles(3.8, Who::Big)});
  w.act_both(3.2, PoseCode::Wiggle);
  pair_up(w, xm, ym, 46, d);
  std::vector<Cue> hug;
  // Seven hearts at 0.5 to 3.5 s, alternating and starting with the big bear, all fall inside the
  // 4.6-second hug.
  for (int i = 0; i < 7; ++i)
    hug.push_back(Cue::hearts(0.5 * (i + 1), i % 2 ? Who::Little : Who::Big));
  w.act_both(4.6, PoseCode::Hug, hug);
  pair_up(w, xm, ym, 53, d);
  const std::vector<Cue> nuzzle{Cue::hearts(0.8, Who::Big), Cue::hearts(0.95, Who::Little),
                                Cue::hearts(1.1, Who::Big)};
  w.act_both(2.0, PoseCode::Nuzzle, nuzzle);
  w.act_both(2.0, PoseCode::Nuzzle, nuzzle);
  pair_up(w, xm, ym, 76, d);
  w.act_both(3.2, PoseCode::Dance,
             {Cue::hearts(0.5, Who::Big), Cue::hearts(1.1, Who::Little), Cue::hearts(1.7, Who::Big),
              Cue::hearts(2.3, Who::Little)});
  w.act_both(2.4, PoseCode::Wave);
  // The little bear goes back to the point where it came in, and LittleOut follows only after that
  // walk.
  w.add(Move{.little = Spot{entry.x, entry.y, kLittleSize}, .pace = 1});
  w.add(LittleOut{});
  w.act_big(1.6, PoseCode::Wave);
}

// The little bear joins for three activities at three places far apart.
void write_explore(Writer& w) {
  const Stage& st = w.stage;
  const Area& a = w.area();
  const double s = w.s();
  const Point start = st.clamp(st.big.x, st.big.y, 1);
  const auto [arrival, met] = st.little_bear_arrives(start.x, start.y);
  w.add(arrival);
  // The side on which the little bear stopped is kept for all three places, so the bears never
  // have to swap sides.
  const double d = met.x > start.x ? 1 : -1;
  std::array<Activity, kActivities.size()> activities = kActivities;
  w.rng.shuffle(std::span<Activity>(activities));

  Point cur = start;
  double bx = 0, by = 0, lx = 0;
  for (int i = 0; i < 3; ++i) {
    Point q = w.candidate();
    // All six extra candidates are drawn even when the first is good, so each place uses seven. A
    // later one wins only while the current choice is under 420 units from the last place and the
    // new one is farther away.
    for (int more = 0; more < 6; ++more) {
      const Point other = w.candidate();
      if (distance(q, cur) < 420 * s && distance(other, cur) > distance(q, cur)) q = other;
    }
    // Keeps 250 units free on the little bear's side. It stands 152 units from the big bear, and
    // lx is not clamped itself, so it relies on this margin.
    bx = d > 0 ? std::min(q.x, a.max_x - 250 * s) : std::max(q.x, a.min_x + 250 * s);
    const Point place = st.clamp(bx, q.y, 1);
    bx = place.x;
    by = place.y;
    lx = bx + 152 * d * s;
    w.add(Move{.big = Spot{bx, by, 1}, .little = Spot{lx, by, kLittleSize}, .pace = 1.1});
    // The big bear first looks away from the little one, out over the place; after the look both
    // turn to face each other.
    w.face(Who::Big, d > 0);
    w.act_both(1.6, PoseCode::Look);
    w.face(Who::Big, bx > lx);
    w.face(Who::Little, lx > bx);
    switch (activities[static_cast<std::size_t>(i)]) {
      case Activity::Cheer:
        w.act_both(4.0, PoseCode::Cheer, {Cue::sparkles(1.0, Who::Little)});
        break;
      case Activity::Roar:
        w.act_both(2.7, PoseCode::Roar, {Cue::bubble(0.8)});
        break;
      case Activity::Wiggle:
        w.act_both(3.0, PoseCode::Wiggle);
        break;
      case Activity::Dance:
        w.act_both(3.2, PoseCode::Dance,
                   {Cue::hearts(0.6, Who::Big), Cue::hearts(1.2, Who::Little)});
        break;
      case Activity::Hug:
        // A hug needs the bears closer, 92 units apart instead of 152. Updating lx also makes the
        // farewell start from where the little bear really stands.
        lx = bx + 92 * d * s;
        w.add(Move{.big = Spot{bx, by, 1}, .little = Spot{lx, by, kLittleSize}, .pace = 1});
        w.act_both(3.4, PoseCode::Hug,
                   {Cue::hearts(0.7, Who::Big), Cue::hearts(1.3, Who::Little),
                    Cue::hearts(1.9, Who::Big)});
        break;
    }
    // The next place is measured from where the big bear ended up after clamping, not from the raw
    // candidate.
    cur = {bx, by};
  }
  w.add(st.little_bear_leaves(Spot{lx, by, kLittleSize}, bx));
}

// The little bear runs off four times; the big bear closes in and catches it the fourth time.
void write_tag(Writer& w) {
  const Stage& st = w.stage;
  const double s = w.s();
  const Point start = st.clamp(st.big.x, st.big.y, 1);
  const auto [arrival, met] = st.little_bear_arrives(start.x, start.y);
  w.add(arrival);
  Point chaser = start;
  Point runner{met.x, met.y};

  for (int r = 0; r < 4; ++r) {
    // A run is measured from the runner's last spot and should cover 380 to 900 units; after
    // twelve refusals the next candidate is taken anyway.
    const auto fits = [&](Point c) {
      const double run = distance(c, runner) / s;
      return run >= 380 && run < 900;
    };
    Point c = w.candidate();
    for (int tries = 0; tries < 12 && !fits(c); ++tries) c = w.candidate();
    if (r < 3) {
      // The chaser covers half the horizontal and 0.6 of the vertical gap: from (100, 100) towards
      // (500, 300) it reaches (300, 220) before clamping.
      chaser = st.clamp(chaser.x + 0.5 * (c.x - chaser.x), chaser.y + 0.6 * (c.y - chaser.y), 1);
    } else {
      // Caught: the big bear ends up beside the little one, on its own side if there is room.
      const double e = c.x > chaser.x ? 92 * s : -92 * s;
      const auto [lo, hi] = st.bounds(1);
      const double own = c.x - e;
      // With s = 1, a chaser at 300 and a runner at 500, e is 92 and the big bear stops at 408, or
      // at 592 if 408 is out of bounds.
      chaser = {own >= lo.x && own <= hi.x ? own : c.x + e, c.y};
    }
    w.add(Move{
        .big = Spot{chaser.x, chaser.y, 1}, .little = Spot{c.x, c.y, kLittleSize}, .pace = 2.4});
    w.face(Who::Big, chaser.x > c.x);
    w.face(Who::Little, c.x > chaser.x);
    switch (r) {
      case 0:
        w.add(Act{.seconds = 2.7,
                  .big = PoseCode::Roar,
                  .little = PoseCode::Wiggle,
                  .cues = {Cue::bubble(0.8)}});
        break;
      case 1:
        w.add(Act{.seconds = 1.5, .big = PoseCode::Look, .little = PoseCode::Wave});
        break;
      case 2:
        w.act_both(1.8, PoseCode::Dance);
        break;
      default:
        w.act_both(3.6, PoseCode::Hug,
                   {Cue::sparkles(0.4, Who::Little), Cue::hearts(0.8, Who::Big),
                    Cue::hearts(1.4, Who::Little), Cue::hearts(2.0, Who::Big)});
        break;
    }
    // The next run, and after the last round the exit, start from this spot.
    runner = c;
  }
  w.add(st.little_bear_leaves(Spot{runner.x, runner.y, kLittleSize}, chaser.x));
}

}  // namespace detail

// Builds the entrance beats without changing the stage, and returns them with the spot where the
// little bear stops, which the caller needs to place what follows.
std::pair<Script, Spot> Stage::little_bear_arrives(double x, double y) const {
  const double s = scale;
  const bool near_right = x - area.min_x > area.max_x - x;
  const Point entry = clamp(near_right ? area.max_x : area.min_x, y, kLittleSize);
  const auto [lo, hi] = bounds(kLittleSize);
  // Named copies: clang 14, which builds the fuzz targets, cannot capture structured bindings.
  const auto within = [lo = lo, hi = hi](double v) { return std::max(std::min(v, hi.x), lo.x); };
  // It aims for 170 units from the big bear on the near side. With s = 1, x = 900 and a right
  // bound of 960, it would stop only 60 away, so it goes to 730 instead.
  double v = within(near_right ? x + 170 * s : x - 170 * s);
  // No room on the near side: the little bear stops on the other side of the big bear.
  if (std::abs(v - x) < 150 * s) v = within(near_right ? x - 170 * s : x + 170 * s);

  Script beats;
  beats.push_back(LittleIn{Spot{entry.x, entry.y, kLittleSize}});
  beats.push_back(Face{Who::Big, x > entry.x});
  beats.push_back(Face{Who::Little, x < entry.x});
  beats.push_back(Move{.little = Spot{v, entry.y, kLittleSize}, .pace = 1.3});
  // The faces are set again because the little bear may have stopped on the far side of the big
  // one.
  beats.push_back(Face{Who::Big, v < x});
  beats.push_back(Face{Who::Little, x < v});
  beats.push_back(Act{.seconds = 1.9,
                      .big = PoseCode::Wave,
                      .little = PoseCode::Wave,
                      .cues = {Cue::hearts(0.6, Who::Big), Cue::hearts(1.0, Who::Little)}});
  return {std::move(beats), Spot{v, entry.y, kLittleSize}};
}

Script Stage::little_bear_leaves(const Spot& spot, double big_x) const {
  // The little bear leaves by the nearer edge: at 700 in an area from 0 to 1000, that is the right
  // one.
  const bool right = area.max_x - spot.x < spot.x - area.min_x;
  const Point exit = clamp(right ? area.max_x : area.min_x, spot.y, spot.size);
  // Facing is judged from the exit: the big bear looks towards it and the little one the opposite
  // way while they wave.
  return {
      Face{Who::Big, big_x > exit.x},
      Face{Who::Little, big_x < exit.x},
      Act{.seconds = 1.9, .big = PoseCode::Wave, .little = PoseCode::Wave},
      Move{.little = Spot{exit.x, exit.y, spot.size}, .pace = 1.3},
      LittleOut{},
  };
}

}  // namespace stage
