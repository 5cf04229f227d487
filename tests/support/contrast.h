#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black
// on white); text needs 4.5 : 1. A translucent foreground is first blended over the
// background, as it is seen.
namespace contrast
{

inline double relativeLuminance(const QColor &color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

inline double ratio(const QColor &foreground, const QColor &background)
{
    const double a = foreground.alphaF();
    const QColor seen =
        QColor::fromRgbF(float(foreground.redF() * a + background.redF() * (1 - a)),
                         float(foreground.greenF() * a + background.greenF() * (1 - a)),
                         float(foreground.blueF() * a + background.blueF() * (1 - a)));
    const double l1 = relativeLuminance(seen);
    const double l2 = relativeLuminance(background);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

} // namespace contrast
