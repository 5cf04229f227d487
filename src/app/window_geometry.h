#pragma once

#include <QRect>
#include <QSize>

namespace window_geometry
{

// The size the window asks for when the screen has room, and the least it may be resized to.
inline constexpr QSize preferredSize(1280, 800);
inline constexpr QSize minimumSize(400, 300);

// The first window's place on a screen whose area for windows (without its panels and
// docks) is `available`: the preferred size, shrunk so that the window and the frame the
// window manager puts around it fit (1280 × 800 is taller than a 1366 × 768 laptop can
// show), never below the minimum, and centred in that area.
QRect initialGeometry(const QRect &available);

// Whether the first window opens maximized instead: when the platform cannot tell the area
// its panels leave (a Wayland compositor reports the whole output as available) and the
// preferred size with its frame does not fit that output. Only the compositor knows the
// real area then, and a maximized window is the one it fits into it.
bool startsMaximized(const QRect &available, bool workAreaKnown);

} // namespace window_geometry
