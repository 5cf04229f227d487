#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

#include "gif_cache.h"
#include "gif_decoder.h"
#include "load_result.h"
#include "process_instance.h"

// Reads a whole asset. Called on worker threads, so it must be thread-safe.
using GifAssetReader = std::function<LoadResult<QByteArray>(const QString &assetPath)>;

// Where the GIF player reads its assets. The process's own source reads Qt's resource
// system at ":/" + path (refusing paths that leave it); the application puts one reading
// its asset bundle in its place at start-up, tests one reading their fixtures.
class GifAssetSource : public ProcessInstance<GifAssetSource>
{
public:
    explicit GifAssetSource(GifAssetReader reader) : m_reader(std::move(reader)) {}

    static GifAssetSource *makeProcessInstance();

    const GifAssetReader &reader() const { return m_reader; }

private:
    GifAssetReader m_reader;
};

// The outcome of one fetch: the GIF's frames, or why there are none.
using GifFetchResult = LoadResult<GifFrames>;

// One fetch under way. `frames` fills while the GIF is decoded; the future's progress
// value is the number of frames decoded so far (the first frame is reported at once,
// later ones at most a few times a second), and its result is the outcome.
struct GifFetch {
    GifFrames frames;
    QFuture<GifFetchResult> future;
};

// Loads and decodes the GIF asset at `assetPath` on Qt Concurrent's thread pool, or takes
// its frames from `cache`. The future finishes on the thread that called (the UI thread),
// always on a later turn of its event loop, for frames from the cache too. A successful
// decode is put into the cache (unless an overlapping fetch stored the same key first)
// before the future finishes, whether or not anyone still holds the future; a failure
// caches nothing. Needs a running event loop on the calling thread; `cache` must outlive
// the fetch. The frames take their memory from the process's GifMemoryBudget, which must
// outlive the fetch too.
GifFetch fetchGif(const QString &assetPath, const GifAssetReader &reader, GifCache &cache);
