#pragma once
// The fifteen poses a bear can take, and the snack an eating bear holds. The enum's values are the
// pose codes; the table gives each pose's animation cycle.

#include <array>
#include <cstddef>
#include <cstdint>

namespace stage {

enum class PoseCode : std::uint8_t {
  Walk,
  Look,
  Wave,
  Roar,
  Dance,
  Hop,
  Sit,
  Wiggle,
  WalkAway,
  Stoop,
  Reach,
  Eat,
  Cheer,
  Hug,
  Nuzzle,
};

inline constexpr std::size_t kPoseCount = 15;

// What an eating bear eats: a candy of colour 0 to 4, or a berry.
struct Snack {
  enum class Kind : std::uint8_t { Candy, Berry };
  Kind kind = Kind::Candy;
  std::uint8_t colour = 0;  // candies only; always 0 for a berry

  static constexpr Snack candy(std::uint8_t colour) { return {Kind::Candy, colour}; }
  static constexpr Snack berry() { return {Kind::Berry, 0}; }
  constexpr bool is_berry() const { return kind == Kind::Berry; }
  friend constexpr bool operator==(const Snack&, const Snack&) = default;
};

// A pose; only `Eat` carries its snack, every other pose keeps the default one, so that poses
// compare and hash by what they draw.
struct Pose {
  PoseCode code = PoseCode::Walk;
  Snack snack{};

  constexpr Pose() = default;
  constexpr Pose(PoseCode c) : code(c) {}  // NOLINT(google-explicit-constructor): reads as the code
  static constexpr Pose eat(Snack s) {
    Pose p(PoseCode::Eat);
    p.snack = s;
    return p;
  }
  friend constexpr bool operator==(const Pose&, const Pose&) = default;
};

enum class Runs : std::uint8_t { Loops, Once, Still };

struct PoseInfo {
  PoseCode code;
  std::uint8_t frames;  // frames per cycle
  double cycle;         // seconds per cycle
  Runs runs;
  bool back;  // seen from behind
};

inline constexpr std::array<PoseInfo, kPoseCount> kPoses{{
    {.code = PoseCode::Walk, .frames = 16, .cycle = 0.77, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Look, .frames = 24, .cycle = 2.4, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Wave, .frames = 24, .cycle = 0.8, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Roar, .frames = 40, .cycle = 2.0, .runs = Runs::Once, .back = false},
    {.code = PoseCode::Dance, .frames = 32, .cycle = 1.28, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Hop, .frames = 1, .cycle = 1.0, .runs = Runs::Still, .back = false},
    {.code = PoseCode::Sit, .frames = 24, .cycle = 1.8, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Wiggle, .frames = 24, .cycle = 0.62, .runs = Runs::Loops, .back = true},
    {.code = PoseCode::WalkAway, .frames = 16, .cycle = 0.77, .runs = Runs::Loops, .back = true},
    {.code = PoseCode::Stoop, .frames = 16, .cycle = 0.6, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Reach, .frames = 16, .cycle = 0.6, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Eat, .frames = 48, .cycle = 2.6, .runs = Runs::Once, .back = false},
    {.code = PoseCode::Cheer, .frames = 32, .cycle = 1.28, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Hug, .frames = 24, .cycle = 2.6, .runs = Runs::Loops, .back = false},
    {.code = PoseCode::Nuzzle, .frames = 24, .cycle = 1.3, .runs = Runs::Once, .back = false},
}};

static_assert(static_cast<std::size_t>(PoseCode::Nuzzle) + 1 == kPoseCount);

constexpr const PoseInfo& info(PoseCode code) { return kPoses[static_cast<std::size_t>(code)]; }
// Frames per cycle of the pose, 1 to 48.
constexpr int frames(PoseCode code) { return info(code).frames; }
// True for the two poses that show the bear from behind.
constexpr bool is_back(PoseCode code) { return info(code).back; }

}  // namespace stage
