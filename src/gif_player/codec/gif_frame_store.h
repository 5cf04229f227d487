#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QtGui/qrgb.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "gif_memory_budget.h"
#include "gif_steps.h"

using GifPalette = std::array<QRgb, 256>;

// One frame of a GIF as the file holds it: the colour indices of its rectangle, one byte a
// pixel, and what compositing needs to lay it over the frames before it. A frame is far
// smaller than the composited screen when it only redraws what changed.
struct GifStoredFrame {
    std::chrono::microseconds duration{0}; // how long it stays on screen at normal speed
    QRect rect;                            // the frame's rectangle clipped to the screen
    int disposal = 0;                      // giflib's DISPOSE_* (or DISPOSAL_UNSPECIFIED)
    int transparent = -1;                  // the transparent index, or -1
    // The frame covers the whole screen with opaque pixels and does not restore what was
    // under it, so its composite does not depend on the frames before it.
    bool standsAlone = false;
    std::shared_ptr<const GifPalette> palette; // indices past the table's end are black
    QByteArray indices;                        // rect.width() x rect.height(), row by row
};

// The frames of one GIF, filled in frame order by one decoding thread while any number of
// threads read the frames decoded so far. The first frame comes with the screen size and
// before the frame count, which the decoder learns only by reading the whole file; readers
// look at the screen size once decodedCount() > 0, and at the frame count once the store is
// complete (or from the decoding thread). Frames are never changed once published, so one
// store is shared by the cache and every view.
class GifFrameStore
{
public:
    QSize screenSize() const { return m_screen; }
    // Frames in the GIF, decoded or not; 0 until known.
    qsizetype frameCount() const { return m_frameCount.load(std::memory_order_acquire); }
    // Frames ready to read: 0 .. decodedCount() - 1.
    qsizetype decodedCount() const { return m_decoded.load(std::memory_order_acquire); }
    bool isComplete() const { return decodedCount() > 0 && decodedCount() == frameCount(); }
    const GifStoredFrame &frame(qsizetype index) const
    {
        return index == 0 ? m_first : m_rest[size_t(index - 1)];
    }
    // Durations of the decoded frames, in frame order.
    QList<std::chrono::microseconds> durations() const;
    // Memory held by the decoded frames: their indices, their own colour tables and their
    // records.
    qint64 byteCount() const;
    // The steps of the drawing the GIF shows, known once the whole GIF is read: read them
    // after learning that the decode succeeded (from its result), not while it runs.
    const GifSteps &steps() const { return m_steps; }

    // Decoding side: the first frame, the frame count, then every further frame in order.
    void publishFirst(QSize screen, GifStoredFrame frame);
    void setFrameCount(qsizetype frameCount);
    void publish(GifStoredFrame frame);
    void setSteps(GifSteps steps) { m_steps = std::move(steps); }
    // The memory the frames hold, taken from a budget and given back with the store.
    void keepHold(std::unique_ptr<GifMemoryBudget::Hold> hold) { m_hold = std::move(hold); }
    GifMemoryBudget::Hold *hold() const { return m_hold.get(); }
    // After a failed decode: readers see no frames (and a complete store never fails).
    // What was published stays allocated until the store goes, as a reader may be looking
    // at it.
    void withdraw();

private:
    QSize m_screen;
    GifStoredFrame m_first;
    // Sized once by setFrameCount(), before any of its frames is published, so publishing
    // never moves a frame a reader may be looking at.
    std::vector<GifStoredFrame> m_rest;
    std::atomic<qsizetype> m_frameCount{0};
    std::atomic<qsizetype> m_decoded{0};
    std::unique_ptr<GifMemoryBudget::Hold> m_hold;
    GifSteps m_steps;
};

// A decoded GIF, shared; its address is its identity.
using GifFrames = std::shared_ptr<const GifFrameStore>;
