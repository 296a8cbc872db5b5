#pragma once
// The bear below the head: body silhouettes, legs, dangling feet, belly, inner-leg shadows and
// the back view's lines and tail. All in picture space, bent by the pen's lean and sway.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "art/palette.hpp"
#include "art/pen.hpp"

namespace art {

enum class Side : std::uint8_t { Left, Right };

// Where the legs meet, drawn as a small arch: part of the standing silhouette and of its outline.
inline constexpr std::array<Point, 7> kCrotch{{
    {99.6, 184.4},
    {100.4, 181.2},
    {101.6, 178.6},
    {105, 177.8},
    {108.4, 178.6},
    {109.6, 181.2},
    {110.4, 184.4},
}};

// Where the left side meets the leg: the standing side ends here and the hip line starts.
inline constexpr Point kHip{58.1, 177.6};

// The left half of the seated bear's round seat, from the side down to the centre line.
inline constexpr std::array<Point, 6> kSeat{{
    {52.3, 158},
    {54.5, 168},
    {60.5, 176},
    {71, 180.5},
    {86, 182},
    {105, 182},
}};

// How the silhouette and its outline cut the body table below: the outline leaves out the points
// hidden behind the head, and a seated side keeps only the points above the seat (y < 152).
inline constexpr std::size_t kBehindHead = 2;
inline constexpr std::size_t kAboveSeat = 30;

// The left half of the head-and-body silhouette, from the centre line down to the hip. Points 0
// and 1 lie inside the head and points 2 to 5 inside the left ear, so the head and the ear drawn
// over them hide the top of the fur and the start of the side's outline. Points 15 to 24 are the
// bulge of the resting arm along the side.
inline constexpr std::array<Point, 36> kBodyTable{{
    {105, 60},     {84, 60},      {68, 57.5},    {62.6, 55},    {60.5, 53.5},  {59.4, 54.1},
    {59.2, 59.5},  {60, 65},      {61.8, 70.2},  {64.4, 75},    {65.6, 76.6},  {64, 78.2},
    {62.4, 79.8},  {60.8, 81.4},  {59.6, 83},    {58.4, 84.5},  {57.3, 86.1},  {56.1, 87.7},
    {54.5, 90.5},  {52.9, 94.4},  {51.3, 98.4},  {50.3, 102.4}, {49.9, 110.3}, {50.9, 114.3},
    {52.5, 118.2}, {52.9, 122.2}, {52.1, 130.1}, {51.5, 138},   {51.5, 145.9}, {51.7, 149.9},
    {52.9, 153.9}, {53.9, 157.8}, {55.3, 161.8}, {55.9, 165.8}, {56.7, 169.7}, {57.5, 173.7},
}};
static_assert(kBodyTable[kAboveSeat - 1].y < 152 && kBodyTable[kAboveSeat].y >= 152);

// The body table with the arm bulge pulled in by weight q (0 keeps it, 1 removes it, for a side
// whose arm is raised and drawn on its own).
std::array<Point, 36> slimmed_body(float q);

// The standing silhouette, 84 points, closed; sides slimmed by the two weights.
Path body_outline(float slim_left, float slim_right);
// The seated silhouette, 70 points, closed: a round seat instead of crotch and legs.
Path seated_outline(float slim_left, float slim_right);

// One standing leg with its foot lifted by `foot_lift` units: fur with a shaded edge.
void leg(const Pen& pen, const Palette& palette, Side side, float foot_lift);
// One dangling foot of the seated bear, kicked forward by `kick` 0..1.
void dangling_leg(const Pen& pen, const Palette& palette, Side side, float kick);
// The pale belly patch.
void belly(const Pen& pen, const Palette& palette);
// The two dark shadows inside the standing legs.
void inner_leg_shadows(const Pen& pen, const Palette& palette);
// Back view: the arms' inner edges, the seat and the tail, which follows the hips by `sway`.
void back_details(const Pen& pen, const Palette& palette, float sway);

}  // namespace art
