#pragma once

#include <QByteArray>
#include <QObject>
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

// The outcome of one fetchGif call: pending until it succeeds with frames or fails with an
// error text. Finishes once, always on a later turn of the event loop than its creation;
// handlers connected to `finished` run in the order they were connected.
class GifFetch : public QObject
{
    Q_OBJECT

public:
    enum Status { Pending, Failed, Succeeded };
    Q_ENUM(Status)

    explicit GifFetch(QObject *parent = nullptr) : QObject(parent) {}

    Status status() const { return m_status; }
    bool isFinished() const { return m_status != Pending; }
    GifFrames frames() const { return m_frames; }
    QString errorText() const { return m_errorText; }

    void succeed(const GifFrames &frames);
    void fail(const QString &errorText);

Q_SIGNALS:
    void finished();

private:
    Status m_status = Pending;
    GifFrames m_frames;
    QString m_errorText;
};

// Loads and decodes the GIF asset at `assetPath` off the UI thread, or takes its frames
// from the cache. A successful decode is put into the cache (unless an overlapping fetch
// stored the same key first) before the fetch finishes; a failure caches nothing. The
// cache is filled even when the returned object has been deleted meanwhile.
// Needs a running QCoreApplication: results are delivered on its thread.
GifFetch *fetchGif(const QString &assetPath, QObject *parent = nullptr);
GifFetch *fetchGif(const QString &assetPath, const GifAssetReader &reader, GifCache &cache,
                   QObject *parent = nullptr);
