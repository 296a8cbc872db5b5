#include "main/film.hpp"

#include <unordered_map>

#include "main/film_frame.hpp"
#include "main/frame_writer.hpp"
#include "main/whole_file.hpp"
#include "stage/stage.hpp"

namespace tools {

namespace {

constexpr int kFramesWithoutShow = 1500;  // a minute of the bears' own choosing
constexpr int kMostFrames = 3000;
// How far ahead of the film its pictures are asked for: two seconds.
constexpr int kScoutFrames = 50;

struct Scout {
  stage::Stage stage;
  stage::Rng rng;
  int frames = 0;  // frames drawn had it been filmed
};

}  // namespace

stage::Stage film_stage(const Options& options, stage::Rng& rng) {
  const double bear_height = options.size * kFilmHeight;
  stage::Stage st =
      stage::Stage::create(kFilmScreen, stage::Lead::Yes, std::nullopt, rng, bear_height);
  st.ledges = stage::bear_ledges(pretend_outlines(), kFilmScreen, st.scale);
  if (options.show) st.play(*options.show, rng);
  if (options.dark) stage::set_night(st, true, kFilmScreen, rng);
  return st;
}

bool film_over(const Options& options, const stage::Stage& stage, int frames) {
  if (frames >= kMostFrames) return true;
  return options.show ? !stage.show : frames >= kFramesWithoutShow;
}

FilmResult run_film(const Options& options) { return run_film(options, usable_cpus()); }

FilmResult run_film(const Options& options, unsigned workers) {
  const std::filesystem::path& folder = *options.film;
  if (auto error = make_folder(folder)) return {0, std::move(error)};

  stage::Rng rng{kFilmSeed};
  stage::Stage st = film_stage(options, rng);
  FilmPictures pictures(options.size * kFilmHeight);
  const night::Sky sky = options.dark ? night::Sky::Night : night::Sky::Day;
  // Bears too large to render ahead are rendered as the film draws them, and the workers empty
  // their queue while it waits: one frame for each worker and one to draw keep them as busy as
  // the film can, and each frame fewer saves 3.7 MB.
  const unsigned pool = pictures.renders_ahead() ? 0 : workers + 1;
  FrameWriter writer(folder, workers, [&] { return pictures.make_ahead(); }, pool);
  pictures.on_wanted([&] { writer.wake(); });

  // A copy of the stage plays ahead of the film so that a worker with no frame to compress can
  // render the pictures that are coming: a new pose's frames come in a burst, which drawing them
  // one by one in the frame that needs them would leave the workers waiting for.
  Scout scout{st, rng};
  const auto scout_ahead = [&] {
    if (workers == 0 || film_over(options, scout.stage, scout.frames)) return;
    for (const stage::Sprite& sprite : scout.stage.sprites()) pictures.want(sprite.picture);
    scout.stage.step(scout.rng, kFrameSeconds);
    ++scout.frames;
  };
  for (int i = 0; i < kScoutFrames; ++i) scout_ahead();

  // Each of the writer's frames is drawn again over what it held: only around the sprites.
  std::unordered_map<const FrameWriter::Frame*, Drawn> drawn;
  for (int n = 0;;) {
    FrameWriter::Frame* frame = writer.next_frame();
    if (frame == nullptr) break;
    draw_frame(frame->cr.get(), st.sprites(), pictures, sky, drawn[frame]);
    writer.submit(*frame, n);
    ++n;
    st.step(rng, kFrameSeconds);
    if (film_over(options, st, n)) break;
    scout_ahead();
  }
  const FrameWriter::Result written = writer.finish();
  return {written.written, written.error};
}

}  // namespace tools
