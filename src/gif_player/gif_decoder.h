#pragma once

#include <QByteArray>

#include <functional>

#include "gif_frame_store.h"
#include "load_result.h"

// Refuse GIFs whose frames and one composited screen would take more than this, judged
// from the headers before any pixel memory is allocated.
inline constexpr qint64 kGifMaxDecodedBytes = qint64(512) * 1024 * 1024;

// Told the number of frames decoded so far, after each frame is published.
using GifDecodeProgress = std::function<void(qsizetype decoded)>;

// Decodes every frame of a GIF held in memory into `store`, a new store, publishing each
// frame as soon as it is read so that readers can show the first ones while the rest are
// decoded. The result is the number of frames, or why the bytes are not a GIF that can be
// shown (the store may then hold some frames). Thread-safe for distinct stores: runs on
// worker threads.
LoadResult<qsizetype> decodeGifInto(const QByteArray &bytes, GifFrameStore &store,
                                    const GifDecodeProgress &progress = {});

// Decodes a whole GIF: its complete store, or why there is none.
LoadResult<GifFrames> decodeGif(const QByteArray &bytes);
