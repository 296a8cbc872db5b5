#pragma once
// How much of an overlay its layer surface covers. A toolkit that cannot reuse a buffer the
// compositor still holds draws each frame into a fresh one and copies the last frame over, so a
// surface as big as the output costs its whole size every frame. While only sprites show, the
// surface covers just the part of the output around them.

#include "linux/linux_scene.hpp"

namespace wayland_desktop {

// The box of window points the surface should cover for `scene`, given the one it covers now:
// the whole window while a black fill, shade or veil shows; else the sprites' covers, grown and
// snapped outwards to a coarse grid so that the box changes rarely as they move, and kept as it
// is while it holds them and is not much bigger than they need. With nothing to show it keeps
// `current`, or is one point at the corner.
linux_desktop::Box surface_area(const linux_desktop::Scene& scene,
                                const linux_desktop::Box& current);

}  // namespace wayland_desktop
