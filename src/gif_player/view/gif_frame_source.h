#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "fetch_gif.h"
#include "gif_compositor.h"

class FrameScheduler;
class GifPlayer;

// The frames of one GIF as one fetch brings them: pending while they decode (the first
// frame can be drawn before the rest are there), then failed with the error's text, or
// succeeded with every frame stored. A player's source fetches once, when the player is
// made, so that a GIF is fetched (and a failure met) once per page whatever its views do;
// every view and every reader of the frames (onion skin, timeline, copy and save) takes
// them from here.
class GifFrameSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A GIF's frames come from its player")

    /// Outcome of the fetch: Pending, Failed or Succeeded.
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /// The failure's text, shown after "Error: "; empty unless Failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    /// Number of frames once stored; 0 before.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY statusChanged)

public:
    enum Status { Pending, Failed, Succeeded };
    Q_ENUM(Status)

    explicit GifFrameSource(QObject *parent = nullptr);
    ~GifFrameSource() override;

    // The frame cache fetches go through: the process's own unless another is set (null
    // sets the process's own again). It must outlive the fetches made through it.
    GifCache *cache() const { return m_cache; }
    void setCache(GifCache *cache);

    // Fetches the GIF at `assetPath` in place of any fetch under way, whose outcome is no
    // longer reported here. An empty path fetches nothing and stays pending.
    void fetch(const QString &assetPath);
    QString source() const { return m_source; }

    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    int frameCount() const { return m_frames ? int(m_frames->frameCount()) : 0; }
    // Every frame, once the fetch succeeded; null before.
    GifFrames frames() const { return m_frames; }
    // The frames of the fetch under way, from its first decoded frame on; null otherwise.
    GifFrames decodingFrames() const { return m_firstFrameReported ? m_decoding : nullptr; }
    // The composited picture of frame `index` (0-based) once every frame is stored; null
    // before and outside the frames.
    QImage framePicture(int index);
    // Lets go of the canvas framePicture() composites on; made again when next asked for.
    void releasePictures() { m_lookup.reset(); }
    bool holdsPictures() const { return m_lookup != nullptr; }

    // A player for the GIF at `assetPath` with a frame source of its own that fetches at
    // once; its controller runs on `scheduler` (the application's when null).
    static GifPlayer *makePlayer(const QString &assetPath, QObject *parent = nullptr,
                                 FrameScheduler *scheduler = nullptr, GifCache *cache = nullptr);
    // The frame source of `player`; null for none.
    static GifFrameSource *of(const GifPlayer *player);

Q_SIGNALS:
    // More frames of the fetch under way were decoded (the first one among them).
    void framesDecoded();
    // Every frame is stored; emitted once per successful fetch, before status turns
    // Succeeded.
    void completed(int frameCount);
    void statusChanged();

private:
    friend class CachedHandout;
    void startFetch(const QString &assetPath);
    // The frames of the fetch numbered `fetch` are in the cache: they are taken from there.
    void takeCached(quint64 fetch);
    void onFramesDecoded();
    void onFetchFinished(const GifFetchResult &result);
    void setStatus(Status status, const QString &errorText = {});

    QString m_source;
    // Counts the fetches, so that the frames handed out for a replaced one are not taken.
    quint64 m_fetchNumber = 0;
    GifCache *m_cache = GifCache::instance();
    QFutureWatcher<GifFetchResult> *m_fetch = nullptr;
    GifFrames m_decoding;
    GifFrames m_frames;
    bool m_firstFrameReported = false;
    Status m_status = Pending;
    QString m_errorText;
    std::unique_ptr<GifCompositor> m_lookup;
    // While another source fetches the same GIF first.
    QMetaObject::Connection m_waitingFor;
    QMetaObject::Connection m_leaderGone;
};
