// What the cues of an Act do: they put props on the stage or change props already there.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "stage/stage.hpp"

namespace stage {

namespace {

// Where berry i hangs, in units from the bush's foot: right, up.
struct BerryOffset {
  double dx, up;
};
constexpr std::array<BerryOffset, kBerries> kBerryOffsets{
    {{-38, 42}, {-12, 72}, {20, 82}, {42, 50}, {-20, 26}, {14, 46}, {-44, 66}}};

// Everything an effect needs to know about the bear that acts.
struct Actor {
  // s * z turns design units into points at this bear's size; front is 1 when it faces right, -1
  // when left. A prop's own scale takes only z, because keep_inside multiplies the stage scale in
  // separately.
  double x, y, z, front, s;
  bool big;
};

// The pointer goes into the vector, so it is good only until props are added or removed.
Prop* find(std::vector<Prop>& props, std::uint32_t id) {
  const auto it =
      std::find_if(props.begin(), props.end(), [&](const Prop& p) { return p.id == id; });
  return it == props.end() ? nullptr : &*it;
}

// The garden's spot: where the bush or sprout stands, else in front of the bear.
Point garden(const std::vector<Prop>& props, const Actor& a) {
  // Returning the plant's own place keeps bush and berries together even if the bear has moved
  // since planting.
  for (const Prop& p : props) {
    if (p.id == kBushId || p.id == kSproutId) return p.to;
  }
  return {a.x + a.front * 128 * a.s * a.z, a.y + 2 * a.s * a.z};
}

void bubble(Stage& st, const Actor& a) {
  // The bubble is 150 units wide with its anchor at 0.18, so it reaches 123 units right of bx;
  // asking for 135 leaves 12 to spare. On the left the anchor is 0.82 and the reach is mirrored.
  double bx = a.x + 44 * a.s * a.z;
  // No room on the right: the bubble goes to the bear's left.
  const bool side = bx + 135 * a.s * a.z > st.area.max_x;
  if (side) bx = a.x - 44 * a.s * a.z;
  const Point at{bx, a.y + 168 * a.s * a.z};
  st.props.push_back({.fade_at = 1.5,
                      .from = at,
                      .to = at,
                      .scale = a.z,
                      .pop = 0.3,
                      .kind = PropKind::bubble(side),
                      .layer = 1});
}

void place_snack(Stage& st, const Actor& a, const Cue& c, Rng& rng) {
  const double u1 = rng.unit();
  // The start is scaled to the bear, but the landing place is the cue's own, already in points. A
  // later TakeSnack finds the prop by this id.
  st.props.push_back({.from = {a.x + a.front * 92 * a.s * a.z, a.y + 52 * a.s * a.z},
                      .to = {c.x, c.y},
                      .travel = 0.45,
                      .arc = 34 * a.s * a.z,
                      .scale = 1.4 * a.z,
                      .pop = 0.3,
                      .angle = 50 * u1 - 25,
                      .id = c.id,
                      .kind = PropKind::snack_of(Snack::candy(c.colour)),
                      .layer = 0});
}

void take_snack(Stage& st, const Actor& a, std::uint32_t id) {
  Prop* p = find(st.props, id);
  if (p == nullptr) return;
  p->from = p->to;
  p->to = !is_berry_id(id) ? Point{a.x + a.front * 90 * a.s * a.z, a.y + 44 * a.s * a.z}
                           : Point{a.x + a.front * 92 * a.s * a.z, a.y + 94 * a.s * a.z};
  // fade_at is compared with age, so age must restart along with the new flight; the fade is due
  // at 0.2, before the travel of 0.3 is over.
  p->age = 0;
  p->pop = 0;
  p->travel = 0.3;
  p->arc = 10 * a.s;
  p->fade_at = 0.2;
  p->layer = 1;
  p->id = kNoId;  // freed: neither found again nor cleared with the garden
}

void dig(Stage& st, const Actor& a, Rng& rng) {
  const Point o{a.x + a.front * 90 * a.s * a.z, a.y + 8 * a.s * a.z};
  for (int i = 0; i < 5; ++i) {
    const double u1 = rng.unit(), u2 = rng.unit(), u3 = rng.unit();
    st.props.push_back({.fade_at = 0.5,
                        .from = o,
                        .to = {o.x + (u2 - 0.5) * 60 * a.s * a.z, o.y},
                        .travel = 0.4,
                        .arc = (14 + 22 * u3) * a.s * a.z,
                        .scale = (0.7 + 0.6 * u1) * a.z,
                        .pop = 0.05,
                        .kind = PropCode::Crumb,
                        .layer = 1});
  }
}

void plant(Stage& st, const Actor& a, PropCode code, double pop, std::uint32_t id) {
  const Point p = garden(st.props, a);
  st.props.push_back({.from = p, .to = p, .scale = a.z, .pop = pop, .id = id, .kind = code});
}

void grow_bush(Stage& st, const Actor& a) {
  plant(st, a, PropCode::Bush, 1.8, kBushId);
  for (Prop& p : st.props) {
    // fade_at is an age, not a delay, so the current age is added: a sprout aged 3 starts to fade
    // at 3.4, overlapping the new bush on the same spot.
    if (p.id == kSproutId) p.fade_at = p.age + 0.4;
  }
}

void add_berry(Stage& st, const Actor& a, std::uint8_t i) {
  const Point p = garden(st.props, a);
  // The index is not checked, so the cue's berry must be below kBerries. Berry 0 hangs 38 units
  // left of the foot and 42 above it.
  const BerryOffset off = kBerryOffsets[i];
  const Point at{p.x + off.dx * a.s * a.z, p.y + off.up * a.s * a.z};
  st.props.push_back({.from = at,
                      .to = at,
                      .scale = a.z,
                      .pop = 0.35,
                      .id = berry_id(i),
                      .kind = PropKind::snack_of(Snack::berry())});
}

void clear_garden(Stage& st) {
  for (Prop& p : st.props) {
    // An age already reached starts the fade at once. The sprout is left alone here; grow_bush
    // ends it.
    if (p.id == kBushId || is_berry_id(p.id)) p.fade_at = p.age;
  }
}

void hearts(Stage& st, const Actor& a, Rng& rng) {
  const double u1 = rng.unit(), u2 = rng.unit(), u3 = rng.unit(), u4 = rng.unit();
  // The offset leans the way the bear faces: for the big bear u1 = 0.5 gives 24 units and u1 = 0
  // gives -11, with signs swapped when it faces left.
  double dx = (u1 - 0.5) * 70 + (a.big ? 24 : 10);
  if (a.front < 0) dx = -dx;
  const Point from{a.x + dx * a.s * a.z, a.y + 178 * a.s * a.z};
  st.props.push_back({.fade_at = 1.1,
                      .from = from,
                      .to = {from.x + (u3 - 0.5) * 50 * a.s, from.y + 70 * a.s},
                      .travel = 1.5,
                      .scale = (0.6 + 0.5 * u2) * a.z,
                      .pop = 0.3,
                      .angle = (u4 - 0.5) * 30,
                      .kind = PropCode::Heart,
                      .layer = 1});
}

void sparkles(Stage& st, const Actor& a, Rng& rng) {
  const double r = 105 * a.s * a.z;
  const Point c{a.x, a.y + r};
  for (int i = 0; i < 5; ++i) {
    const double u1 = rng.unit(), u2 = rng.unit();
    // Each sparkle starts from its own fifth of the circle, 72 degrees, and u1 shifts it within
    // that: i = 1 with u1 = 0.5 gives 1.3 * 72 = 93.6 degrees.
    const double t = (i + 0.6 * u1) * 2 * std::numbers::pi / 5;
    st.props.push_back({.fade_at = 0.45,
                        .from = {c.x + 0.6 * r * std::cos(t), c.y + 0.6 * r * std::sin(t)},
                        .to = {c.x + r * std::cos(t), c.y + r * std::sin(t)},
                        .travel = 0.7,
                        .scale = (0.7 + 0.5 * u2) * a.z,
                        .pop = 0.3,
                        .spin = 120,
                        .kind = PropCode::Sparkle,
                        .layer = 1});
  }
}

// Every prop's flight starts and ends where its whole picture is inside the area.
void keep_inside(Stage& st) {
  const Area& area = st.area;
  for (Prop& p : st.props) {
    const Box b = box(p.kind);
    const double w = b.width * st.scale * p.scale;
    const double h = b.height * st.scale * p.scale;
    // anchor_y counts from the top while y runs up, so 1 - anchor_y is the share below the anchor.
    // A bush with both scales 1 needs 3.36 points below and 108.64 above.
    const Point lo{area.min_x + b.anchor_x * w, area.min_y + (1 - b.anchor_y) * h};
    const Point hi{area.max_x - (1 - b.anchor_x) * w, area.max_y - b.anchor_y * h};
    for (Point* q : {&p.from, &p.to}) {
      // The lower bound is applied last, so a picture too big for the area keeps to its left and
      // bottom edges; std::clamp would require lo <= hi.
      q->x = std::max(std::min(q->x, hi.x), lo.x);
      q->y = std::max(std::min(q->y, hi.y), lo.y);
    }
  }
}

}  // namespace

void Stage::fire(const Cue& cue, Rng& rng) {
  // The cue's who counts only for hearts and sparkles; the big bear carries out the other effects
  // whatever it says.
  const bool big_acts =
      !(cue.effect == Effect::Hearts || cue.effect == Effect::Sparkles) || cue.who == Who::Big;
  const Bear& bear = big_acts ? big : little;
  const Actor a{bear.x, bear.y, bear.size, bear.facing_left ? -1.0 : 1.0, scale, big_acts};
  switch (cue.effect) {
    case Effect::Bubble:
      bubble(*this, a);
      break;
    case Effect::PlaceSnack:
      place_snack(*this, a, cue, rng);
      break;
    case Effect::TakeSnack:
      take_snack(*this, a, cue.id);
      break;
    case Effect::Dig:
      dig(*this, a, rng);
      break;
    case Effect::PlantSprout:
      plant(*this, a, PropCode::Sprout, 0.6, kSproutId);
      break;
    case Effect::GrowBush:
      grow_bush(*this, a);
      break;
    case Effect::AddBerry:
      add_berry(*this, a, cue.berry);
      break;
    case Effect::ClearGarden:
      clear_garden(*this);
      break;
    case Effect::Hearts:
      hearts(*this, a, rng);
      break;
    case Effect::Sparkles:
      sparkles(*this, a, rng);
      break;
  }
  // This comes after the effect, so that new props and changed targets are held inside too.
  keep_inside(*this);
}

}  // namespace stage
