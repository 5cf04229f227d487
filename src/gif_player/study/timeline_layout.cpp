#include "timeline_layout.h"

#include <algorithm>
#include <cmath>

double TimelineLayout::cellAspect(double gifAspect)
{
    if (!std::isfinite(gifAspect) || gifAspect <= 0)
        return 1;
    return std::clamp(gifAspect, kMinAspect, kMaxAspect);
}

double TimelineLayout::followScroll(double scroll, double viewWidth, double cellWidth, int frame,
                                    int count)
{
    if (cellWidth <= 0 || viewWidth <= 0 || count <= 0)
        return 0;
    const double content = cellWidth * count;
    const double furthest = std::max(0.0, content - viewWidth);
    scroll = std::clamp(scroll, 0.0, furthest);
    const double left = (std::clamp(frame, 1, count) - 1) * cellWidth;
    // A cell of room at each edge, when the view holds three cells or more.
    const double margin = viewWidth >= 3 * cellWidth ? cellWidth : 0;
    const bool shown = left >= scroll + (scroll > 0 ? margin : 0) &&
                       left + cellWidth <= scroll + viewWidth - (scroll < furthest ? margin : 0);
    if (shown)
        return scroll;
    return std::clamp(left - viewWidth / 3, 0.0, furthest);
}

TimelineLayout::Side TimelineLayout::bandSide(double scroll, double viewWidth, double cellWidth,
                                              int first, int last)
{
    const double start = (first - 1) * cellWidth;
    const double end = last * cellWidth;
    if (end <= scroll)
        return Before;
    if (start >= scroll + viewWidth)
        return After;
    return InView;
}
