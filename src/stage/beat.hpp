#pragma once
// The beats of a script and the cues inside an Act.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "stage/bear.hpp"
#include "stage/ledge.hpp"

namespace stage {

enum class Effect : std::uint8_t {
  Bubble,
  PlaceSnack,
  TakeSnack,
  Dig,
  PlantSprout,
  GrowBush,
  AddBerry,
  ClearGarden,
  Hearts,
  Sparkles,
};

enum class Who : std::uint8_t { Big, Little };

// A timed effect inside an Act: `at` seconds after the beat began. Only the fields its effect
// carries are used.
struct Cue {
  double at = 0;
  Effect effect = Effect::Bubble;
  std::uint8_t colour = 0;  // PlaceSnack
  std::uint32_t id = 0;     // PlaceSnack, TakeSnack
  double x = 0, y = 0;      // PlaceSnack: where the candy lands
  std::uint8_t berry = 0;   // AddBerry: 0 to 6
  Who who = Who::Big;       // Hearts, Sparkles
  friend bool operator==(const Cue&, const Cue&) = default;

  static Cue bubble(double at) { return {.at = at, .effect = Effect::Bubble}; }
  static Cue place_snack(double at, std::uint8_t colour, std::uint32_t id, double x, double y) {
    return {.at = at, .effect = Effect::PlaceSnack, .colour = colour, .id = id, .x = x, .y = y};
  }
  static Cue take_snack(double at, std::uint32_t id) {
    return {.at = at, .effect = Effect::TakeSnack, .id = id};
  }
  static Cue of(double at, Effect effect) { return {.at = at, .effect = effect}; }
  static Cue add_berry(double at, std::uint8_t berry) {
    return {.at = at, .effect = Effect::AddBerry, .berry = berry};
  }
  static Cue hearts(double at, Who who) { return {.at = at, .effect = Effect::Hearts, .who = who}; }
  static Cue sparkles(double at, Who who) {
    return {.at = at, .effect = Effect::Sparkles, .who = who};
  }
};

// The named bears walk (and grow or shrink) to their spots, arriving together; pace 1 is normal.
struct Move {
  std::optional<Spot> big{}, little{};
  double pace = 1;
  friend bool operator==(const Move&, const Move&) = default;
};

// Seconds a bear takes to ease into an Act's pose and out of it again; its pose's animation runs
// only in between.
inline constexpr double kEaseSeconds = 0.35;

// The named bears hold a pose for `seconds` while the cues fire.
struct Act {
  double seconds = 0;
  std::optional<Pose> big{}, little{};
  std::vector<Cue> cues{};  // in time order
  friend bool operator==(const Act&, const Act&) = default;
};

// The big bear jumps to a spot in 0.75 s.
struct Hop {
  Spot to;
  friend bool operator==(const Hop&, const Hop&) = default;
};

// Sets one bear's facing; instantaneous.
struct Face {
  Who who = Who::Big;
  bool left = false;
  friend bool operator==(const Face&, const Face&) = default;
};

// The big bear now stands on that ledge, or on the ground; instantaneous.
struct Perch {
  std::optional<Ledge> ledge{};
  friend bool operator==(const Perch&, const Perch&) = default;
};

// The little bear comes in at a spot, fading in; instantaneous.
struct LittleIn {
  Spot at;
  friend bool operator==(const LittleIn&, const LittleIn&) = default;
};

// The little bear starts to fade out; instantaneous.
struct LittleOut {
  friend bool operator==(const LittleOut&, const LittleOut&) = default;
};

using Beat = std::variant<Move, Act, Hop, Face, Perch, LittleIn, LittleOut>;
using Script = std::vector<Beat>;

}  // namespace stage
