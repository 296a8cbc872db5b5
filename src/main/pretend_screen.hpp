#pragma once
// The film's pretend screen and its two pretend windows. The windows are defined once, as the
// outlines the ledge search takes (stage points, y up); where they are drawn in a frame follows
// from the screen's height.

#include <array>
#include <cstdint>

#include "stage/ledge.hpp"

namespace tools {

inline constexpr int kFilmWidth = 1280;
inline constexpr int kFilmHeight = 720;
// The screen in stage points; one point is one pixel of a frame.
inline constexpr stage::Area kFilmScreen{0, 0, kFilmWidth, kFilmHeight};

struct Rgb {
  int red, green, blue;  // 0..255
};

// A pretend window: its outline and the colour of its body.
struct PretendWindow {
  stage::WindowRect outline;
  Rgb body;
};

// Front to back, as the window list gives them.
inline constexpr std::array<PretendWindow, 2> kPretendWindows{{
    {.outline = {.left = 700, .right = 1160, .top = 330, .bottom = 60, .window = 1},
     .body = {244, 244, 244}},
    {.outline = {.left = 120, .right = 620, .top = 590, .bottom = 150, .window = 2},
     .body = {250, 250, 250}},
}};

inline constexpr Rgb kTitleBar{196, 204, 214};
inline constexpr int kTitleBarHeight = 22;  // pixels, across the top of the body

// The windows' outlines, front to back, for the ledge search.
constexpr std::array<stage::WindowRect, kPretendWindows.size()> pretend_outlines() {
  std::array<stage::WindowRect, kPretendWindows.size()> outlines{};
  for (std::size_t i = 0; i < outlines.size(); ++i) outlines[i] = kPretendWindows[i].outline;
  return outlines;
}

// A rectangle of frame pixels from the top left.
struct PixelRect {
  int x, y, width, height;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a window's outline lies in a frame: a stage point (x, y) is pixel (x, 720 − y).
constexpr PixelRect pixels_of(const stage::WindowRect& outline) {
  return {static_cast<int>(outline.left), static_cast<int>(kFilmHeight - outline.top),
          static_cast<int>(outline.right - outline.left),
          static_cast<int>(outline.top - outline.bottom)};
}

}  // namespace tools
