#pragma once
// The film: the bears' choreography played on a pretend 1280 × 720 screen with two pretend
// windows, saved as numbered PNG frames, 25 a second.

#include <optional>
#include <string>

#include "main/options.hpp"

namespace tools {

struct FilmResult {
  int frames = 0;                    // files written: "0000.png" onwards, without gaps
  std::optional<std::string> error;  // why the film could not be written
};

// Plays the stage as the options say (folder, bear size, show, Night Time) and writes every
// frame into options.film, compressing on every core. Frames written before a failure stay.
FilmResult run_film(const Options& options);
// The same with `workers` compressing threads; 0 compresses on the calling thread. The files are
// the same bytes whatever the number.
FilmResult run_film(const Options& options, unsigned workers);

}  // namespace tools
