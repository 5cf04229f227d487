#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

#include "gif_cache.h"
#include "gif_decoder.h"
#include "load_result.h"

// Reads a whole asset. Called on worker threads, so it must be thread-safe.
using GifAssetReader = std::function<LoadResult<QByteArray>(const QString &assetPath)>;

// The reader fetchGif uses by default. The application sets it to its asset bundle at
// start-up; until then (or after setting an empty one) assets are read from Qt's resource
// system at ":/" + path, refusing paths that leave it.
void setGifAssetReader(GifAssetReader reader);
GifAssetReader gifAssetReader();

// The outcome of one fetch: the GIF's frames, or why there are none.
using GifFetchResult = LoadResult<GifFrames>;

// Loads and decodes the GIF asset at `assetPath` on Qt Concurrent's thread pool, or takes
// its frames from `cache`. The future finishes on the thread that called (the UI thread),
// always on a later turn of its event loop, for frames from the cache too. A successful
// decode is put into the cache (unless an overlapping fetch stored the same key first)
// before the future finishes, whether or not anyone still holds the future; a failure
// caches nothing. Needs a running event loop on the calling thread; `cache` must outlive
// the fetch.
QFuture<GifFetchResult> fetchGif(const QString &assetPath, const GifAssetReader &reader,
                                 GifCache &cache);
