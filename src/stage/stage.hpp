#pragma once
// A stage: the choreography of one bear (and its visiting little bear) on one screen area. Pure
// computation on points and seconds; the caller owns the random state and passes it in.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "stage/bear.hpp"
#include "stage/beat.hpp"
#include "stage/ledge.hpp"
#include "stage/picture.hpp"
#include "stage/prop.hpp"
#include "stage/random.hpp"
#include "stage/show.hpp"

namespace stage {

// Whether a stage is the first of its display, the one that plays the shows needing the little
// bear, a bush or a window.
enum class Lead : bool { No, Yes };

struct Stage {
  std::optional<Ledge> ledge;      // the ledge the big bear stands on
  std::deque<Beat> script;         // the front beat is the current one
  std::vector<Prop> props;         // in creation order
  std::vector<Ledge> ledges;       // where the big bear may sit; the lead stage's only
  std::vector<Show> bag;           // shows still to be drawn, taken from the end
  std::vector<Firefly> fireflies;  // while Night Time lasts and fades
  Bear big, little;
  Area area;
  double scale = 1;      // points per unit: normal bear height ÷ 226
  double beat_time = 0;  // seconds since the current beat began
  std::array<Spot, 2> beat_start{Spot{0, 0, 0}, Spot{0, 0, 0}};  // big, little at beat start
  std::size_t next_cue = 0;
  double fade = 0;              // opacity of the whole stage
  double glow = 0;              // brightness of the fireflies
  std::uint32_t runs_left = 1;  // runs to a far spot before the next show
  bool leaving = false;         // going home
  bool lead = false;            // first stage of its display
  bool night = false;
  Show last_show = Show::Wave;
  std::optional<Show> show;  // the show being played; none between shows

  // A new stage on `area` with a bear `height` points tall placed at random; plays `show` at once
  // when one is given.
  static Stage create(const Area& area, Lead lead, std::optional<Show> show, Rng& rng,
                      double height);

  // Starts `show` now, abandoning the current script; a leaving stage ignores it.
  void play(Show show, Rng& rng);
  // Ends the script, clears away its props and the little bear; the big bear stays.
  void stop();
  // Advances by `dt` seconds, limited to 0..0.1.
  void step(Rng& rng, double dt);
  // What to draw for the current instant, back to front.
  std::vector<Sprite> sprites() const;

  // The script of `show` from the stage's present state; reads the stage, draws from `rng`.
  Script write(Show show, Rng& rng) const;
  // A place with size 1 to run to, far from the big bear.
  Spot far_spot(Rng& rng) const;
  // The little bear's entrance next to a big bear that will stand at (x, y), and its last spot.
  std::pair<Script, Spot> little_bear_arrives(double x, double y) const;
  // The little bear's goodbye and exit from `spot`, the big bear being at `big_x`.
  Script little_bear_leaves(const Spot& spot, double big_x) const;

  // The rectangle in which a bear of size z may stand: x in [lo.x, hi.x], y in [lo.y, hi.y].
  std::pair<Point, Point> bounds(double z) const;
  // (x, y) limited to bounds(z): at most the upper bound, then at least the lower one.
  Point clamp(double x, double y, double z) const;

  // Carries out one cue's effect, then keeps every prop inside the area.
  void fire(const Cue& cue, Rng& rng);
};

// Switches Night Time mode: on scatters nine fireflies and drops the ledges; off stops the show.
void set_night(Stage& stage, bool on, const Area& area, Rng& rng);

// The shows only a lead stage plays: they need the little bear, a bush or a window.
bool needs_lead(Show show);
// The shows that need a window ledge to sit or dance on.
bool needs_ledge(Show show);

}  // namespace stage
