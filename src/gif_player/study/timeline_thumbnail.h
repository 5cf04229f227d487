#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "timeline_thumbnails.h"

// One cell's picture in the study view's timeline: the thumbnail of one frame, drawn to the
// item's size once its strip has built it, and nothing before.
class TimelineThumbnail : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        TimelineThumbnails *thumbnails READ thumbnails WRITE setThumbnails NOTIFY thumbnailsChanged)
    /// The frame shown, 0-based.
    Q_PROPERTY(int frame READ frame WRITE setFrame NOTIFY frameChanged)
    /// Whether the thumbnail is built and drawn.
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)

public:
    explicit TimelineThumbnail(QQuickItem *parent = nullptr);

    TimelineThumbnails *thumbnails() const { return m_thumbnails; }
    void setThumbnails(TimelineThumbnails *thumbnails);
    int frame() const { return m_frame; }
    void setFrame(int frame);
    bool isReady() const { return m_ready; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void thumbnailsChanged();
    void frameChanged();
    void readyChanged();

private:
    void refresh();

    QPointer<TimelineThumbnails> m_thumbnails;
    int m_frame = 0;
    bool m_ready = false;
};
