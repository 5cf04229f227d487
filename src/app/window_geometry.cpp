#include "window_geometry.h"

#include <algorithm>

namespace window_geometry
{
namespace
{

// Room for the frame that the window manager adds outside the window: its title bar above,
// thin borders around. Its real size is known only once the window is shown.
constexpr QSize frameAllowance(16, 48);

} // namespace

QRect initialGeometry(const QRect &available)
{
    const QSize size =
        preferredSize.boundedTo(available.size() - frameAllowance).expandedTo(minimumSize);
    // Centred, but never starting above or left of the area, where a title bar could not
    // be reached.
    const int x = available.x() + std::max(0, (available.width() - size.width()) / 2);
    const int y = available.y() + std::max(0, (available.height() - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

bool startsMaximized(const QRect &available, bool workAreaKnown)
{
    if (workAreaKnown)
        return false;
    const QSize needed = preferredSize + frameAllowance;
    return needed.width() > available.width() || needed.height() > available.height();
}

} // namespace window_geometry
