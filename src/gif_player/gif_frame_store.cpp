/*
 * Keeps decoded frames in an array sized up front, filled by one writer while readers look on.
 * begin allocates the slots, each publish fills the next one and raises the count, and the queries
 * walk only slots below that count.
 */
#include "gif_frame_store.h"

#include <unordered_set>

QList<std::chrono::microseconds> GifFrameStore::durations() const
{
    const qsizetype count = decodedCount();
    QList<std::chrono::microseconds> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(m_frames[size_t(i)].duration);
    return result;
}

qint64 GifFrameStore::byteCount() const
{
    const qsizetype count = decodedCount();
    std::unordered_set<const GifPalette *> palettes;
    // Undecoded slots count too, since begin has already allocated them.
    qint64 bytes =
        qint64(sizeof(GifFrameStore)) + qint64(m_frames.size()) * qint64(sizeof(GifStoredFrame));
    for (qsizetype i = 0; i < count; ++i) {
        const GifStoredFrame &frame = m_frames[size_t(i)];
        bytes += frame.indices.capacity();
        // Frames can share a palette, so each distinct one is added once.
        if (frame.palette && palettes.insert(frame.palette.get()).second)
            bytes += qint64(sizeof(GifPalette));
    }
    return bytes;
}

void GifFrameStore::begin(QSize screen, qsizetype frameCount)
{
    Q_ASSERT(decodedCount() == 0);
    m_screen = screen;
    // Sized once, so that publishing never moves a frame a reader may be looking at.
    m_frames.resize(size_t(frameCount));
}

void GifFrameStore::publish(GifStoredFrame frame)
{
    const qsizetype index = m_decoded.load(std::memory_order_relaxed);
    Q_ASSERT(index < frameCount());
    m_frames[size_t(index)] = std::move(frame);
    // Stored after the frame with release ordering, so a reader that acquires the new count also
    // sees the finished frame.
    m_decoded.store(index + 1, std::memory_order_release);
}
