#pragma once
// The film: the bears' choreography played on a pretend 1280 × 720 screen with two pretend
// windows, saved as numbered PNG frames, 25 a second.

#include <optional>
#include <string>

#include "main/options.hpp"
#include "stage/stage.hpp"

namespace tools {

struct FilmResult {
  int frames = 0;                    // files written: "0000.png" onwards, without gaps
  std::optional<std::string> error;  // why the film could not be written
};

// The film's stage at its first frame: the lead stage on the pretend screen with the two windows
// ledges, playing options.show when given, at Night Time with options.dark.
stage::Stage film_stage(const Options& options, stage::Rng& rng);
// True when a film that has drawn `frames` frames, its stage stepped after each, is over.
bool film_over(const Options& options, const stage::Stage& stage, int frames);
// The random state every film starts from.
inline constexpr std::uint64_t kFilmSeed = 11;
// Seconds of stage time between frames: 25 frames a second.
inline constexpr double kFrameSeconds = 0.04;

// Plays the stage as the options say (folder, bear size, show, Night Time) and writes every
// frame into options.film, compressing on every core. Frames written before a failure stay.
FilmResult run_film(const Options& options);
// The same with `workers` compressing threads; 0 compresses on the calling thread. The files are
// the same bytes whatever the number.
FilmResult run_film(const Options& options, unsigned workers);

}  // namespace tools
