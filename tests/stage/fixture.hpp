#pragma once
// Small helpers shared by the stage tests.

#include <numeric>

#include "main/pretend_screen.hpp"
#include "stage/stage.hpp"

namespace stage::testing {

inline constexpr Area kScreen = tools::kFilmScreen;

// A stage on the film's pretend screen with a 226-point bear (scale 1), its bear placed at (x, y).
inline Stage stage_at(double x, double y, Lead lead = Lead::Yes, const Area& area = kScreen) {
  Rng rng{1};
  Stage st = Stage::create(area, lead, std::nullopt, rng, 226);
  st.big.x = x;
  st.big.y = y;
  st.fade = 1;
  return st;
}

// The seconds the Acts of a script hold their poses.
inline double act_seconds(const Script& script) {
  double total = 0;
  for (const Beat& beat : script) {
    if (const auto* act = std::get_if<Act>(&beat)) total += act->seconds;
  }
  return total;
}

// Steps until the show ends (or `limit` seconds pass); returns the seconds it took.
inline double play_out(Stage& st, Rng& rng, double dt = 0.04, double limit = 300) {
  double t = 0;
  while (st.show && t < limit) {
    st.step(rng, dt);
    t += dt;
  }
  return t;
}

}  // namespace stage::testing
