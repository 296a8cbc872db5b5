#pragma once
// How much of an overlay window its native surface covers. Whatever the desktop does with a
// surface costs by its size: a Wayland toolkit that cannot reuse a buffer the compositor still
// holds copies the last frame into a fresh one, an X compositor keeps and recomposites a window
// as big as the screen. While only sprites show, the surface covers just the part of the window
// around them.

#include <cstdint>

#include "linux/linux_scene.hpp"

namespace linux_desktop {

// How the box follows sprites that leave it: `Resize` takes the snapped box they need (the least
// surface to draw each frame), `Move` keeps the size it has while that still holds them, for a
// surface that is dear to resize but cheap to move.
enum class Follow : std::uint8_t { Resize, Move };

// The box of window points the surface should cover for `scene`, given the one it covers now:
// the whole window while a black fill, shade or veil shows; else the sprites' covers, grown and
// snapped outwards to a coarse grid so that the box changes rarely as they move, and kept as it
// is while it holds them and is not much bigger than they need. Once they leave it, it follows
// them as `follow` says. With nothing to show it keeps `current`, or is one point at the corner.
Box overlay_area(const Scene& scene, const Box& current, Follow follow = Follow::Resize);

}  // namespace linux_desktop
