#pragma once
// Internal to the stage: carrying out beats.

#include "stage/stage.hpp"

namespace stage::detail {

// Starts the clock of a new beat from where both bears stand now.
void restart_beat(Stage& stage);
// Carries the front beat of the script forward by `dt`; true when it has ended.
bool carry_out(Stage& stage, Rng& rng, double dt);

}  // namespace stage::detail
