#pragma once
// One watched screen: its bears (one stage each), its glass and shimmer windows, its random state
// and its picture cache. A display is made when its screen is watched and dropped, with
// everything it holds, when it no longer is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "night/sky.hpp"
#include "options/options.hpp"
#include "pictures/shelf.hpp"
#include "shell/ahead.hpp"
#include "shell/glass.hpp"
#include "shell/handles.hpp"
#include "shell/platform.hpp"
#include "stage/random.hpp"
#include "stage/show.hpp"
#include "stage/stage.hpp"

namespace shell {

// Packed bytes of pictures a display keeps after their images are swept. At the default size a
// bear's picture packs to about 16 KB, so some 1,500 fit: over twenty minutes one bear then
// renders two pictures a second rather than fourteen.
inline constexpr std::size_t kShelfBudget = std::size_t{24} << 20;

// Bytes of swept images a display keeps parked, ready to be shown again without unpacking and
// sending them anew: about 130 of a bear's pictures at 1080p. They live in the X server's memory
// on Linux and in the program's on a Mac.
inline constexpr std::size_t kParkedBudget = std::size_t{16} << 20;

// What a frame does with a picture neither at hand nor kept, when pictures are drawn ahead.
// Rendering it on the spot: measured on the X desktop at sizes 0.25 and 0.5, letting a near
// picture stand in (for every missing picture, or for all but one a tick) gave no fewer late
// frames or skipped refreshes (the worker seldom leaves one missing), and every frame stays exact.
inline constexpr Missing kMissing = Missing::RenderNow;

// Seconds, after a summon, during which activity does not send the bears home.
inline constexpr double kSummonHold = 3;

struct Display {
  // A quiet display on `info`, laid out, active at `now`, drawing from a generator seeded with
  // `seed`.
  Display(Platform& platform, const opts::Options& options, const ScreenInfo& info, double now,
          std::uint64_t seed);

  Platform* platform;
  opts::Options options;
  std::optional<Point> last_pointer;  // the pointer at the previous tick
  double idle_after = 60;             // seconds of quiet before the bears come out
  double last_active = 0;
  bool pointer_here = false;            // the pointer was on this display at the previous tick
  std::optional<double> warped_at;      // when the pointer was parked
  std::optional<double> park_tried_at;  // when parking the pointer was last tried
  ScreenInfo info;
  std::vector<stage::Stage> stages;  // one per bear out, the lead first
  PictureCache pictures;
  PictureCache parked;                  // swept out of `pictures`, within `kParkedBudget`
  pictures::Shelf shelf{kShelfBudget};  // every picture made for `cache_scale`, packed
  Ahead ahead;                          // draws the pictures the stages will want next
  int rehearse_in = 0;       // frames until the stages are played ahead and the drawer told again
  std::uint64_t course = 0;  // of the stages when they were last played ahead
  double cache_scale = 0;    // pixels per design unit the pictures are made for
  double last_sweep = 0;
  stage::Rng rng;
  double last_look = 0;
  std::optional<Glass> glass;  // made when bears or darkness are first needed
  Window shimmer;              // the faint tint (--shimmer), made with the first bears
  double shimmer_level = 0;    // 0 to 1
  double hold_until = 0;
  double darkness = 0;  // 0 to 1
  double deep_next = 0;
  bool video = false;     // a full-screen video plays here
  bool summoned = false;  // a summon waits for this tick
  night::Sky sky = night::Sky::Day;
  std::optional<stage::Show> pending_show;

  // The bear's height in points on this screen.
  double bear_height() const;
  // Fits the stages, the cache and the windows to a changed screen.
  void layout();
  // Sends a fresh set of bears out at `now`, starting the pending show if there is one.
  void send_out(double now);
  // Takes everything down: stages, darkness, sprite layers, cached images and the tint.
  void hide_all();
  // Gives the lead stage the window edges it may sit on, at most every 0.2 seconds.
  void look_at_windows(double now);
  // Sends every stage that is not already leaving home.
  void send_home();
  // The stages changed course: they are played ahead again at the next frame.
  void rehearse_again() { rehearse_in = 0; }
};

// Sends `stage` home: it stops its script and walks off while it fades out.
void send_home(stage::Stage& stage);

// `rect` as a stage area (min and max corners).
stage::Area area_of(const Rect& rect);

}  // namespace shell
