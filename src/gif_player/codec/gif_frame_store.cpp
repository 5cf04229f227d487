#include "gif_frame_store.h"

#include <unordered_set>

QList<std::chrono::microseconds> GifFrameStore::durations() const
{
    const qsizetype count = decodedCount();
    QList<std::chrono::microseconds> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append(frame(i).duration);
    return result;
}

qint64 GifFrameStore::byteCount() const
{
    const qsizetype count = decodedCount();
    std::unordered_set<const GifPalette *> palettes;
    qint64 bytes =
        qint64(sizeof(GifFrameStore)) + qint64(m_rest.capacity()) * qint64(sizeof(GifStoredFrame));
    for (qsizetype i = 0; i < count; ++i) {
        const GifStoredFrame &frame = this->frame(i);
        bytes += frame.indices.capacity();
        if (frame.palette && palettes.insert(frame.palette.get()).second)
            bytes += qint64(sizeof(GifPalette));
    }
    return bytes;
}

void GifFrameStore::publishFirst(QSize screen, GifStoredFrame frame)
{
    Q_ASSERT(decodedCount() == 0);
    m_screen = screen;
    m_first = std::move(frame);
    m_decoded.store(1, std::memory_order_release);
}

void GifFrameStore::setFrameCount(qsizetype frameCount)
{
    Q_ASSERT(decodedCount() == 1 && frameCount >= 1);
    // Readers look only at the first frame until the second is published.
    m_rest.resize(size_t(frameCount - 1));
    m_frameCount.store(frameCount, std::memory_order_release);
}

void GifFrameStore::publish(GifStoredFrame frame)
{
    const qsizetype index = m_decoded.load(std::memory_order_relaxed);
    Q_ASSERT(index >= 1 && index < frameCount());
    m_rest[size_t(index - 1)] = std::move(frame);
    m_decoded.store(index + 1, std::memory_order_release);
}

void GifFrameStore::withdraw()
{
    m_decoded.store(0, std::memory_order_release);
    m_frameCount.store(0, std::memory_order_release);
}
