#include "text_zoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

QFont TextZoom::scaled(const QFont &font) const
{
    QFont result = font;
    if (font.pixelSize() > 0)
        result.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * m_percent / 100.0))));
    else if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF() * m_percent / 100.0);
    return result;
}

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
