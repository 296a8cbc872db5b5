#pragma once
// The film's pictures: rendered at twice the size they are drawn, cut to their visible pixels and
// kept within a byte budget. The recently drawn are kept as they are; older ones are packed with
// a fast deflate (the bears' flat colours pack ten to twenty times), and only when the packed
// pictures outgrow the budget are the least recently drawn dropped. A picture needed again after
// it went is rendered again, to the same pixels, so the frames do not depend on the budget.

#include <cairo.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pen/cairo.hpp"
#include "pictures/cache.hpp"
#include "pictures/packer.hpp"
#include "pictures/pictures.hpp"
#include "stage/picture.hpp"

namespace tools {

// How big a film renders pictures for a bear `bear_height` points tall: twice the size it draws
// them, bears by their height in pixels, props by pixels per unit.
pictures::RenderSize film_render_size(double bear_height);

// The bytes of pictures a film keeps between frames. Every picture of a minute's film with the
// largest bears (0.8 of the screen) takes 1.6 GB as it is and packs into about 75 MB. Within this
// budget that film renders a sixth more pictures (about a twentieth more processor time), and its
// peak stays near 130 MiB with its frames, compressors and render buffers (another 60 MB at that
// size); with 64 MiB it would near 145 MiB. A minute's film at the default size keeps far less.
inline constexpr std::size_t kFilmPictureBudget = std::size_t{48} << 20;
// Pictures beyond these bytes are packed: enough to keep the pose cycles being played unpacked
// at the default size (a bear's picture takes about 0.2 MB there, 2.3 MB at the largest).
inline constexpr std::size_t kFilmPlainBudget = std::size_t{32} << 20;

// The bytes of pictures rendered ahead of their frames and not yet drawn. Pictures are rendered
// ahead only while a whole bear picture takes at most a quarter of it (bears up to a third of the
// screen): larger bears are bound by rendering whatever thread does it, and a second thread
// rendering them would take more memory (its own scratch and fur) than the film can spare.
inline constexpr std::size_t kFilmAheadBudget = std::size_t{4} << 20;

enum class Mirror : bool { No, Yes };

// A picture as the film keeps it: the premultiplied R, G, B, A bytes of its visible part (which
// Cairo reads with red and blue swapped, as the film draws), plain or packed, and where that part
// lies in the whole picture.
struct FilmImage {
  std::vector<std::uint8_t> bytes;
  bool packed = false;
  int left = 0, top = 0, width = 0, height = 0;  // the cut, pixels
  int whole_width = 0, whole_height = 0;         // the whole rendered picture, pixels
};

class FilmPictures {
 public:
  // Pictures for a bear `bear_height` points tall, keeping at most `budget` bytes between frames,
  // of which at most kFilmPlainBudget unpacked.
  explicit FilmPictures(double bear_height, std::size_t budget = kFilmPictureBudget);

  // A picture ready to draw: the whole picture, and the point of it that goes where the sprite
  // stands, in its pixels.
  struct Placed {
    cairo_surface_t* surface;
    double anchor_x, anchor_y;
  };
  // The whole picture, rendered when it is not kept, mirrored left to right on request with its
  // anchor mirrored too. Valid until the next call.
  Placed get(const stage::Picture& picture, Mirror mirror);
  // Ends a frame: packs, then drops, the least recently drawn pictures until the rest fit in the
  // budget.
  void end_frame();

  // Asks for `picture` to be rendered ahead of the frame that draws it, by `make_ahead`, unless it
  // is kept or asked for already, or the pictures are too big to render ahead (see
  // kFilmAheadBudget). Pictures asked for are made in the order asked.
  void want(const stage::Picture& picture);
  // Renders the earliest picture asked for that `get` has not yet taken; false when there is none,
  // or when rendered ones waiting to be taken hold kFilmAheadBudget bytes (`wake` is then called
  // once there may be work again). Safe to call from one other thread while the film draws.
  bool make_ahead();
  // Called, outside any lock, when make_ahead may have work after it returned false.
  void on_wanted(std::function<void()> wake) { wake_ = std::move(wake); }

  std::size_t size() const { return cache_.size(); }    // pictures kept
  std::size_t bytes() const { return cache_.bytes(); }  // bytes they hold
  std::size_t renders() const { return renders_; }      // pictures rendered so far
  // Whether `want` has pictures rendered ahead at this size.
  bool renders_ahead() const { return ahead_allowed_; }

 private:
  using Entry = pictures::Cache<FilmImage>::Entry;
  // A picture rendered and cut: the same bytes whichever thread makes it.
  Entry make(const stage::Picture& picture) const;
  // The picture made ahead, waited for while it is being made, or made here when it was not
  // started.
  Entry take_or_make(const pictures::Key& key);
  // Packs the image unless it is packed already; returns the bytes it now holds.
  std::size_t pack(FilmImage& image);
  // Unpacks the cut into the transparent backdrop at its place, flipped on request, and puts
  // `whole_` over it.
  void restore(const FilmImage& image, Mirror mirror);

  pictures::RenderSize size_;
  std::size_t budget_;
  std::size_t plain_budget_;
  std::size_t renders_ = 0;
  double frame_ = 0;
  pictures::Cache<FilmImage> cache_;
  pictures::Packer packer_;
  std::vector<std::uint8_t> scratch_;  // a cut being unpacked
  // Transparent but for the rows and columns `restore` last filled, which hold `shown_`.
  std::vector<std::uint32_t> backdrop_;
  int backdrop_width_ = 0, backdrop_height_ = 0;
  int filled_left_ = 0, filled_top_ = 0, filled_width_ = 0, filled_height_ = 0;
  std::optional<std::pair<pictures::Key, Mirror>> shown_;
  pen::Surface whole_;  // over the backdrop, the size of the picture shown

  // Buffers that the next renders draw and cut into: whole pictures already cut, and the plain
  // bytes of pictures since packed. With the largest bears a whole picture takes 6 MB and a cut
  // 2 MB; made and freed for every render, such buffers leave holes among the packed pictures
  // kept between them, which the heap can neither fill nor give back.
  class Spares {
   public:
    std::vector<std::uint8_t> take();  // empty when none is kept
    void keep(std::vector<std::uint8_t> buffer);

   private:
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> buffers_;
  };
  mutable Spares spare_canvases_, spare_cuts_;

  // Pictures asked for ahead: waiting in `wanted_` order, being made, or made and not yet taken.
  struct Ahead {
    enum class State { Wanted, Making, Made } state = State::Wanted;
    std::optional<Entry> entry;
  };
  std::mutex ahead_mutex_;
  std::condition_variable made_;
  std::unordered_map<pictures::Key, Ahead, pictures::KeyHash> ahead_;
  std::deque<pictures::Key> wanted_;  // may hold keys taken since, which are skipped
  std::size_t made_bytes_ = 0;        // of the pictures made and not yet taken
  bool ahead_allowed_ = false;
  std::function<void()> wake_;
};

}  // namespace tools
