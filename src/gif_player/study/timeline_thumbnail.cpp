#include "timeline_thumbnail.h"

#include <QPainter>

TimelineThumbnail::TimelineThumbnail(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void TimelineThumbnail::setThumbnails(TimelineThumbnails *thumbnails)
{
    if (m_thumbnails == thumbnails)
        return;
    if (m_thumbnails)
        disconnect(m_thumbnails, nullptr, this, nullptr);
    m_thumbnails = thumbnails;
    if (m_thumbnails) {
        connect(m_thumbnails, &TimelineThumbnails::thumbnailReady, this, [this](int index) {
            if (index == m_frame)
                refresh();
        });
        connect(m_thumbnails, &TimelineThumbnails::thumbnailSizeChanged, this,
                &TimelineThumbnail::refresh);
    }
    refresh();
    Q_EMIT thumbnailsChanged();
}

void TimelineThumbnail::setFrame(int frame)
{
    if (m_frame == frame)
        return;
    m_frame = frame;
    refresh();
    Q_EMIT frameChanged();
}

void TimelineThumbnail::refresh()
{
    const bool ready = m_thumbnails && !m_thumbnails->thumbnail(m_frame).isNull();
    if (m_ready != ready) {
        m_ready = ready;
        Q_EMIT readyChanged();
    }
    update();
}

void TimelineThumbnail::paint(QPainter *painter)
{
    if (!m_thumbnails)
        return;
    const QImage picture = m_thumbnails->thumbnail(m_frame);
    if (picture.isNull())
        return;
    // Fitted inside the cell: a frame narrower or wider than the cells are keeps its shape.
    const QSizeF shown = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                        shown);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}
