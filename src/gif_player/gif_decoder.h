#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

#include "load_result.h"

// One composited frame of a GIF: the whole logical screen as a browser shows it while the
// frame is on screen, and how long it stays there at normal speed.
struct GifFrame {
    std::chrono::microseconds duration{0};
    QImage picture; // Format_ARGB32_Premultiplied, logical screen size
};

// A decoded GIF's frames in frame order. Never changed once built, so one list is shared
// by the cache and by every view showing the GIF; its address is its identity.
using GifFrames = std::shared_ptr<const QList<GifFrame>>;

// Refuse GIFs whose decoded frames would take more than this, judged from the headers
// before any pixel memory is allocated.
inline constexpr qint64 kGifMaxDecodedBytes = qint64(512) * 1024 * 1024;

// Decodes every frame of a GIF held in memory: the frames in order, or why the bytes are
// not a GIF that can be shown. Pure and thread-safe: runs on worker threads.
LoadResult<QList<GifFrame>> decodeGif(const QByteArray &bytes);
