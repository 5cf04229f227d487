#include "onion_skin.h"

#include "gif_image.h"

#include <QPainter>
#include <algorithm>

OnionSkin::OnionSkin(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

int OnionSkin::previousFrame(int current, int start, int end)
{
    return current - 1 >= start && current - 1 <= end ? current - 1 : 0;
}

int OnionSkin::nextFrame(int current, int start, int end)
{
    return current + 1 >= start && current + 1 <= end ? current + 1 : 0;
}

QImage OnionSkin::tinted(const QImage &picture, const QColor &tint)
{
    // Only the strokes are kept: each pixel becomes the tint, as opaque as the pixel is
    // dark, so the paper of the other frame does not veil the frame on screen.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = (255 - qGray(in[x])) * qAlpha(in[x]) / 255;
            out[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), alpha));
        }
    }
    return result;
}

void OnionSkin::setImage(GifImage *image)
{
    if (m_image == image)
        return;
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void OnionSkin::setCurrentFrame(int frame)
{
    if (m_current == frame)
        return;
    m_current = frame;
    changed();
}

void OnionSkin::setRangeStart(int frame)
{
    if (m_start == frame)
        return;
    m_start = frame;
    changed();
}

void OnionSkin::setRangeEnd(int frame)
{
    if (m_end == frame)
        return;
    m_end = frame;
    changed();
}

void OnionSkin::setShowNext(bool show)
{
    if (m_showNext == show)
        return;
    m_showNext = show;
    changed();
}

void OnionSkin::setStrength(double strength)
{
    strength = std::clamp(strength, 0.0, 1.0);
    if (m_strength == strength)
        return;
    m_strength = strength;
    changed();
}

void OnionSkin::changed()
{
    Q_EMIT framesChanged();
    update();
}

void OnionSkin::paint(QPainter *painter)
{
    if (!m_image)
        return;
    const QRectF target(0, 0, width(), height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const auto draw = [&](int frame, const QColor &tint) {
        const QImage picture = frame > 0 ? m_image->framePicture(frame - 1) : QImage();
        if (picture.isNull())
            return;
        painter->setOpacity(m_strength);
        painter->drawImage(target, tinted(picture, tint));
    };
    draw(previousFrame(m_current, m_start, m_end), QColor(230, 40, 40));
    if (m_showNext)
        draw(nextFrame(m_current, m_start, m_end), QColor(30, 110, 230));
}
