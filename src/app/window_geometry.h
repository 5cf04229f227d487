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

} // namespace window_geometry
