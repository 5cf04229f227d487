#include "text_zoom.h"

#include <algorithm>
#include <iterator>

void TextZoom::zoomIn()
{
    const auto *next = std::upper_bound(std::begin(steps), std::end(steps), m_percent);
    if (next != std::end(steps))
        setPercent(*next);
}

void TextZoom::zoomOut()
{
    const auto *below = std::lower_bound(std::begin(steps), std::end(steps), m_percent);
    if (below != std::begin(steps))
        setPercent(*std::prev(below));
}

void TextZoom::reset()
{
    setPercent(100);
}

void TextZoom::setPercent(int percent)
{
    if (m_percent == percent)
        return;
    m_percent = percent;
    Q_EMIT percentChanged();
}
