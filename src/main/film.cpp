#include "main/film.hpp"

#include <thread>

#include "main/film_frame.hpp"
#include "main/frame_writer.hpp"
#include "main/whole_file.hpp"
#include "stage/stage.hpp"

namespace tools {

namespace {

constexpr int kFramesWithoutShow = 1500;  // a minute of the bears' own choosing
constexpr int kMostFrames = 3000;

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
  FrameWriter writer(folder, workers);

  for (int n = 0;;) {
    FrameWriter::Frame* frame = writer.next_frame();
    if (frame == nullptr) break;
    draw_frame(frame->cr.get(), st.sprites(), pictures, sky);
    writer.submit(*frame, n);
    ++n;
    st.step(rng, kFrameSeconds);
    if (film_over(options, st, n)) break;
  }
  const FrameWriter::Result written = writer.finish();
  return {written.written, written.error};
}

}  // namespace tools
