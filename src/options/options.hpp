#pragma once
// The validated command line: one record that every mode of the program receives.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "stage/show.hpp"

namespace opts {

struct Options {
  std::string screen = "LG";  // part of the watched screen's name, stored as typed
  double idle = 60;           // seconds without input before the bears come out
  double size = 0.25;         // bear height as a share of the screen height
  std::size_t bears = 1;      // bears out at once, one stage each
  bool shimmer = false;
  std::optional<double> night;  // minutes; 0 means never; none means the menu's setting
  bool now = false;
  bool status = false;
  std::optional<std::filesystem::path> snapshot;  // folder, as typed
  std::optional<std::filesystem::path> film;      // folder, as typed
  bool dark = false;
  std::optional<stage::Show> show;
};

}  // namespace opts
