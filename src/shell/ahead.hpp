#pragma once
// Pictures drawn ahead of the frames that show them. Each tick tells the drawer which pictures
// the stages will want next, most urgent first; the drawer has them rendered one at a time away
// from the ticks (`Platform::run_aside`), so that a frame finds its pictures ready rather than
// rendering them itself. A picture kept by an earlier run is fetched at most a few a tick, and
// the rest is left to the glass, which unpacks it when the frame comes.
//
// When a frame still finds a picture missing, the glass may show the nearest picture of the same
// pose already at hand instead, for a few frames, while the drawer brings the right one.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "pictures/cache.hpp"
#include "pictures/pictures.hpp"
#include "pictures/shelf.hpp"
#include "shell/glass.hpp"
#include "shell/platform.hpp"

namespace shell {

// What a frame does with a picture that is neither at hand nor kept: render it on the spot, or
// show the nearest one of the same pose at hand for at most `kStandInFrames` frames while it is
// drawn ahead.
enum class Missing : std::uint8_t { RenderNow, StandIn };
inline constexpr int kStandInFrames = 3;

// Pictures read back from an earlier run's kept files in one call of `want`, at most, and kept
// files looked for in vain: a read unpacks and checks the picture, a vain look costs little. A
// display calls it every sixth frame (`kRehearseEvery`): some thirty reads a second at most.
inline constexpr int kKeptReadsPerCall = 6;
inline constexpr int kKeptLooksPerCall = 48;
// Drawn pictures waiting for their frame, at most: most of a second of a pose's frames.
inline constexpr std::size_t kReadyMost = 16;

class Ahead {
 public:
  Ahead(Platform& platform, Missing missing);

  // The pictures wanted next, most urgent first (repeats are ignored), for pictures made for
  // `cache_scale` pixels per unit. Those not in `pictures`, `parked` or `shelf` are read back from
  // kept files (a few a tick) or queued to be drawn; the first queued is drawn now unless one is
  // being drawn. Drawn pictures no longer wanted are shelved and kept for later runs.
  void want(std::span<const pictures::Key> keys, const PictureCache& pictures,
            const PictureCache& parked, pictures::Shelf& shelf, double cache_scale, double now);
  // The cut drawn for `key`, taken out of the drawer; nothing when it is not drawn yet.
  std::optional<pictures::Cut> take(const pictures::Key& key);
  // Whether the frame may show another picture in place of the missing `key`, counting the
  // frame: only while `key` is known to be coming (queued, or known not kept and now queued
  // first), for `kStandInFrames` frames at most, and only when frames are not to render what
  // they miss.
  bool stand_in(const pictures::Key& key);
  bool on() const { return on_; }  // the platform draws aside, so pictures are asked ahead
  // Forgets everything: pictures are now made for another size.
  void clear();

  std::size_t queued() const;  // pictures waiting to be drawn
  std::size_t ready() const;   // pictures drawn and not yet taken
  bool drawing() const;        // a picture is being drawn

  struct State;  // what the jobs aside hand their pictures back to

 private:
  Platform* platform_;
  Missing missing_;
  bool on_;
  std::shared_ptr<State> state_;
};

}  // namespace shell
