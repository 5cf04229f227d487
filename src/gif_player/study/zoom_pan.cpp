#include "zoom_pan.h"

#include <algorithm>
#include <cmath>

void ZoomPan::setImageSize(const QSizeF &size)
{
    if (m_image == size)
        return;
    m_image = size;
    Q_EMIT imageSizeChanged();
    fit();
}

void ZoomPan::setViewportSize(const QSizeF &size)
{
    if (m_viewport == size)
        return;
    m_viewport = size;
    if (m_fitted)
        fit();
    else
        apply(m_scale, m_offset, false);
}

void ZoomPan::setDevicePixelRatio(double ratio)
{
    if (!(ratio > 0) || m_dpr == ratio)
        return;
    m_dpr = ratio;
    Q_EMIT viewChanged();
}

bool ZoomPan::crisp() const
{
    const double device = m_scale * m_dpr;
    return device >= 2 - 1e-9 && std::abs(device - std::round(device)) < 1e-9;
}

double ZoomPan::fitScale() const
{
    if (m_image.isEmpty() || m_viewport.isEmpty())
        return 1;
    return std::min(m_viewport.width() / m_image.width(), m_viewport.height() / m_image.height());
}

void ZoomPan::fit()
{
    apply(fitScale(), {}, true);
}

void ZoomPan::zoomTo(double scale, QPointF anchor)
{
    scale = std::clamp(scale, minScale, maxScale);
    // The picture point under the anchor stays under it.
    const QPointF picturePoint = (anchor - m_offset) / m_scale;
    apply(scale, anchor - picturePoint * scale, false);
}

void ZoomPan::zoomIn(QPointF anchor)
{
    zoomTo(m_scale * step, anchor);
}

void ZoomPan::zoomOut(QPointF anchor)
{
    zoomTo(m_scale / step, anchor);
}

void ZoomPan::zoomCentred(double scale)
{
    zoomTo(scale, QPointF(m_viewport.width() / 2, m_viewport.height() / 2));
}

void ZoomPan::panBy(QPointF delta)
{
    apply(m_scale, m_offset + delta, m_fitted);
}

QPointF ZoomPan::clamped(QPointF offset) const
{
    const auto axis = [](double value, double shown, double room) {
        if (shown <= room)
            return (room - shown) / 2;
        return std::clamp(value, room - shown, 0.0);
    };
    return {axis(offset.x(), m_image.width() * m_scale, m_viewport.width()),
            axis(offset.y(), m_image.height() * m_scale, m_viewport.height())};
}

void ZoomPan::apply(double scale, QPointF offset, bool fitted)
{
    const double oldScale = m_scale;
    const QPointF oldOffset = m_offset;
    const bool oldFitted = m_fitted;
    m_scale = scale;
    m_offset = clamped(offset);
    m_fitted = fitted;
    if (oldScale != m_scale || oldOffset != m_offset || oldFitted != m_fitted)
        Q_EMIT viewChanged();
}
