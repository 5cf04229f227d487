#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// A picture much larger than it is shown (a 4096 x 4096 GIF in a 480-wide card) is reduced
// to the size it is shown at before it goes to the graphics card, so that a frame step
// uploads that size rather than the whole picture. Each pixel of the reduced picture is the
// average of the picture pixels it covers; only the part of the picture that changed is
// reduced again, so a step that changes little costs little.
class PictureReducer
{
public:
    // The size a picture of `picture` pixels is uploaded at when shown at `shown` device
    // pixels: reduced to `shown` (rounded up) when the picture is more than twice as large
    // both ways, its own size otherwise, so that a picture shown at half its size or larger
    // (the study view at 1 : 2, 1 : 1, 2 x) keeps every pixel.
    static QSize uploadSize(QSize picture, QSizeF shown);

    // `picture` reduced to `size`, in the picture's format. `changed` is the part of the
    // picture that changed since the previous call; all of it is reduced again after a
    // change of size or of picture size.
    const QImage &reduce(const QImage &picture, const QRect &changed, QSize size);

    // Forgets the reduced picture: the next reduce() works on the whole.
    void reset() { m_reduced = QImage(); }

private:
    QImage m_reduced;
    QSize m_from;
};
