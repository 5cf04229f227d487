#include "gif_compositor.h"

#include <gif_lib.h>

#include <cstring>

namespace
{

void copyRect(const QImage &from, const QPoint &fromOrigin, QImage *to, const QRect &toRect)
{
    const qsizetype rowBytes = qsizetype(toRect.width()) * qsizetype(sizeof(QRgb));
    for (int y = 0; y < toRect.height(); ++y) {
        const auto *source =
            reinterpret_cast<const QRgb *>(from.constScanLine(fromOrigin.y() + y)) + fromOrigin.x();
        auto *target = reinterpret_cast<QRgb *>(to->scanLine(toRect.top() + y)) + toRect.left();
        std::memcpy(target, source, size_t(rowBytes));
    }
}

} // namespace

GifCompositor::GifCompositor(GifFrames frames) : m_frames(std::move(frames)) {}

const QImage &GifCompositor::composite(qsizetype index)
{
    if (!m_frames || index < 0 || index >= m_frames->decodedCount())
        return m_null;
    if (index == m_index)
        return m_canvas;

    // Back to the last frame that starts afresh, but no further than the frame after the
    // canvas's: when none in between starts afresh, the canvas carries on, and the next frame
    // costs no walk over the frames before it.
    const bool mayCarryOn = m_index >= 0 && m_index < index;
    const qsizetype floor = mayCarryOn ? m_index + 1 : 0;
    qsizetype start = index;
    while (start > floor && !m_frames->frame(start).standsAlone)
        --start;
    if (!mayCarryOn || m_frames->frame(start).standsAlone)
        restartAt(start++);
    for (qsizetype k = start; k <= index; ++k) {
        disposeCurrent();
        draw(k);
    }
    return m_canvas;
}

void GifCompositor::restartAt(qsizetype index)
{
    if (m_canvas.isNull()) {
        m_canvas = QImage(m_frames->screenSize(), QImage::Format_ARGB32_Premultiplied);
        if (m_canvas.isNull())
            return;
    }
    // A frame that stands alone overwrites the whole screen, so only the first frame needs
    // the transparent screen under it.
    if (index == 0 || !m_frames->frame(index).standsAlone)
        m_canvas.fill(Qt::transparent);
    m_changed = m_canvas.rect();
    m_underCurrent = QImage();
    draw(index);
}

void GifCompositor::draw(qsizetype index)
{
    const GifStoredFrame &frame = m_frames->frame(index);
    m_index = index;
    // (An empty rectangle would copy the whole canvas.)
    m_underCurrent = frame.disposal == DISPOSE_PREVIOUS && !frame.rect.isEmpty()
                         ? m_canvas.copy(frame.rect)
                         : QImage();
    if (frame.rect.isEmpty() || m_canvas.isNull())
        return;
    m_changed |= frame.rect;
    const GifPalette &palette = *frame.palette;
    const int transparent = frame.transparent;
    const int width = frame.rect.width();
    const auto *indices = reinterpret_cast<const uchar *>(frame.indices.constData());
    for (int y = 0; y < frame.rect.height(); ++y) {
        auto *target =
            reinterpret_cast<QRgb *>(m_canvas.scanLine(frame.rect.top() + y)) + frame.rect.left();
        const uchar *row = indices + qsizetype(y) * width;
        if (transparent < 0) {
            for (int x = 0; x < width; ++x)
                target[x] = palette[row[x]];
        } else {
            for (int x = 0; x < width; ++x) {
                if (row[x] != transparent)
                    target[x] = palette[row[x]];
            }
        }
    }
}

void GifCompositor::disposeCurrent()
{
    if (m_index < 0 || m_canvas.isNull())
        return;
    const GifStoredFrame &frame = m_frames->frame(m_index);
    if (frame.disposal == DISPOSE_BACKGROUND || frame.disposal == DISPOSE_PREVIOUS)
        m_changed |= frame.rect;
    if (frame.disposal == DISPOSE_BACKGROUND) {
        // Browsers clear to transparent rather than to the background colour.
        for (int y = frame.rect.top(); y <= frame.rect.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_canvas.scanLine(y));
            std::fill(row + frame.rect.left(), row + frame.rect.right() + 1, QRgb(0));
        }
    } else if (frame.disposal == DISPOSE_PREVIOUS && !m_underCurrent.isNull()) {
        copyRect(m_underCurrent, QPoint(0, 0), &m_canvas, frame.rect);
    }
}

QList<QImage> compositeAllFrames(const GifFrames &frames)
{
    QList<QImage> pictures;
    GifCompositor compositor(frames);
    for (qsizetype k = 0; k < frames->decodedCount(); ++k)
        pictures.append(compositor.composite(k).copy());
    return pictures;
}
