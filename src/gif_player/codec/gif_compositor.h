#pragma once

#include <QImage>
#include <QRect>

#include <utility>

#include "gif_frame_store.h"

// Composites the frames of a GIF as a browser shows them: each frame drawn over what the
// frames before it left, after the previous frame's disposal. Only one screen-sized canvas
// is kept, so the next frame costs one frame's rectangle; any other frame is composited
// again from the nearest frame at or before it that stands alone (at worst the first).
// Not thread-safe: one compositor per user. It reads only frames already decoded, so it
// may run while its GIF is still being decoded.
class GifCompositor
{
public:
    explicit GifCompositor(GifFrames frames);

    const GifFrames &frames() const { return m_frames; }

    // The screen while frame `index` is shown, in Format_ARGB32_Premultiplied. Null when the
    // frame is not decoded (yet) or does not exist. The image stays valid until the next
    // call; copy it to keep it.
    const QImage &composite(qsizetype index);

    // Index of the frame the canvas holds, or -1.
    qsizetype compositedIndex() const { return m_index; }

    // The part of the canvas changed since the previous call (all of it at first); for a
    // user that keeps something made from the canvas up to date.
    QRect takeChanged() { return std::exchange(m_changed, QRect()); }

private:
    void restartAt(qsizetype index);
    void draw(qsizetype index);
    void disposeCurrent();

    GifFrames m_frames;
    QImage m_canvas;
    QImage m_null;
    qsizetype m_index = -1;
    // What the current frame covered before it was drawn, when its disposal restores it.
    QImage m_underCurrent;
    QRect m_changed;
};

// Every frame composited, in order: for tools and tests that want whole pictures.
QList<QImage> compositeAllFrames(const GifFrames &frames);
