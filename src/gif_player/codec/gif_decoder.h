#pragma once

#include <QByteArray>

#include <functional>

#include "gif_frame_store.h"
#include "gif_memory_budget.h"
#include "load_result.h"

// Told the number of frames decoded so far, after each frame is published.
using GifDecodeProgress = std::function<void(qsizetype decoded)>;

// Decodes every frame of a GIF held in memory into `store`, a new store, publishing each
// frame as soon as it is read so that readers can show the first ones while the rest are
// decoded. A frame drawn over an unchanged picture is kept as the part it changes.
//
// The frames take their memory from `budget` (for the whole run, as the store keeps it):
// their pixels, their palettes and their records, the table of records taken whole before
// it is allocated; null gives the GIF a budget of the default limits of its own. A frame
// that claims more pixels than its data can hold is refused before anything is allocated
// for it.
//
// The result is the number of frames, or why the bytes are not a GIF that can be shown.
// On failure there are no frames: the store is withdrawn, so a reader that showed its
// first frames finds none. Thread-safe for distinct stores: runs on worker threads.
LoadResult<qsizetype> decodeGifInto(const QByteArray &bytes, GifFrameStore &store,
                                    const GifDecodeProgress &progress = {},
                                    const GifMemoryBudget *budget = nullptr);

// Decodes a whole GIF: its complete store, or why there is none.
LoadResult<GifFrames> decodeGif(const QByteArray &bytes, const GifMemoryBudget *budget = nullptr);
