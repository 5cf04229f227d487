#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "gif_image.h"

// The study view's onion skin: the strokes of the frames before (and, if asked, after) the
// one on screen, tinted and drawn over it at an adjustable opacity, so that what the current
// frame adds is what stays untinted. (The frames are opaque, so a frame under the current
// one would not show.) Frames are taken from the GIF image's decoded frames, never decoded again.
class OnionSkin : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The GIF image whose frames are shown.
    Q_PROPERTY(GifImage *image READ image WRITE setImage NOTIFY imageChanged)
    /// The frame on screen and the selected range, 1-based.
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY framesChanged)
    Q_PROPERTY(int rangeStart READ rangeStart WRITE setRangeStart NOTIFY framesChanged)
    Q_PROPERTY(int rangeEnd READ rangeEnd WRITE setRangeEnd NOTIFY framesChanged)
    /// Whether the next frame is shown too.
    Q_PROPERTY(bool showNext READ showNext WRITE setShowNext NOTIFY framesChanged)
    /// Opacity of the tinted frames, 0 .. 1.
    Q_PROPERTY(double strength READ strength WRITE setStrength NOTIFY framesChanged)

public:
    explicit OnionSkin(QQuickItem *parent = nullptr);

    // The frames shown around `current` in the range `start` .. `end` (1-based): the one
    // before and the one after, each 0 where the range ends, since wrapping round would
    // show a frame of another moment of the animation.
    static int previousFrame(int current, int start, int end);
    static int nextFrame(int current, int start, int end);
    // `picture`'s strokes in `tint`: dark pixels opaque, white ones transparent.
    static QImage tinted(const QImage &picture, const QColor &tint);

    GifImage *image() const { return m_image; }
    void setImage(GifImage *image);
    int currentFrame() const { return m_current; }
    void setCurrentFrame(int frame);
    int rangeStart() const { return m_start; }
    void setRangeStart(int frame);
    int rangeEnd() const { return m_end; }
    void setRangeEnd(int frame);
    bool showNext() const { return m_showNext; }
    void setShowNext(bool show);
    double strength() const { return m_strength; }
    void setStrength(double strength);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void framesChanged();

private:
    void changed();

    QPointer<GifImage> m_image;
    int m_current = 1;
    int m_start = 1;
    int m_end = 1;
    bool m_showNext = false;
    double m_strength = 0.4;
};
