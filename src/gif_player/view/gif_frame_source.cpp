#include "gif_frame_source.h"

#include "gif_log.h"
#include "gif_player.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QQueue>
#include <QTimer>

namespace
{

// The sources fetching a GIF that is not cached yet, by cache and asset path.
using Leaders = QHash<QPair<const GifCache *, QString>, QPointer<GifFrameSource>>;
Leaders &leaders()
{
    static Leaders fetching;
    return fetching;
}

} // namespace

// Sources whose GIF is in the cache take its frames a batch at a time, each batch on a turn
// of the event loop of its own: a document that shows one GIF in thousands of places (and
// whose players all fetch at once) then does not hold up the window for all of them, and
// a cache hit still arrives later than the fetch that asked for it.
class CachedHandout : public QObject
{
public:
    static constexpr int kBatch = 100;

    static CachedHandout &instance()
    {
        // Goes with the application, and its timer with it.
        static QPointer<CachedHandout> handout;
        if (!handout)
            handout = new CachedHandout(QCoreApplication::instance());
        return *handout;
    }

    void add(GifFrameSource *source, quint64 fetch)
    {
        m_waiting.enqueue({source, fetch});
        if (!m_turn.isActive())
            m_turn.start();
    }

private:
    explicit CachedHandout(QObject *parent) : QObject(parent)
    {
        // A timer, not a posted call: the events posted meanwhile all run in one go, while
        // timers take turns with the window's drawing and its other timers.
        m_turn.setInterval(0);
        m_turn.setSingleShot(true);
        connect(&m_turn, &QTimer::timeout, this, [this] {
            for (int k = 0; k < kBatch && !m_waiting.isEmpty(); ++k) {
                const auto [source, fetch] = m_waiting.dequeue();
                if (source)
                    source->takeCached(fetch);
            }
            if (!m_waiting.isEmpty())
                m_turn.start();
        });
    }

    QQueue<QPair<QPointer<GifFrameSource>, quint64>> m_waiting;
    QTimer m_turn;
};

GifFrameSource::GifFrameSource(QObject *parent) : QObject(parent) {}

GifFrameSource::~GifFrameSource()
{
    const QPair<const GifCache *, QString> key(m_cache, m_source);
    if (leaders().value(key) == this)
        leaders().remove(key);
}

void GifFrameSource::setCache(GifCache *cache)
{
    m_cache = cache ? cache : GifCache::instance();
}

void GifFrameSource::fetch(const QString &assetPath)
{
    // Only the latest fetch counts: a replaced one still fills the cache but no longer
    // reaches this source. Its watcher may be the one reporting right now, so it goes later.
    if (m_fetch) {
        m_fetch->disconnect(this);
        m_fetch->deleteLater();
        m_fetch = nullptr;
    }
    QObject::disconnect(m_waitingFor);
    QObject::disconnect(m_leaderGone);
    ++m_fetchNumber;
    m_source = assetPath;
    m_decoding.reset();
    m_firstFrameReported = false;
    setStatus(Pending);
    if (assetPath.isEmpty())
        return;
    // A document may show one GIF in hundreds of places, and all its players fetch at once.
    // Fetches that overlap each decode the GIF, so all but the first wait for the first to
    // end: then the frames are in the cache, or (after a failure) each tries on its own.
    if (!m_cache->contains(assetPath)) {
        QPointer<GifFrameSource> &leader = leaders()[{m_cache, assetPath}];
        if (leader && leader != this && leader->status() == Pending &&
            leader->source() == assetPath) {
            const auto follow = [this, assetPath] {
                QObject::disconnect(m_waitingFor);
                QObject::disconnect(m_leaderGone);
                startFetch(assetPath);
            };
            m_waitingFor = connect(leader, &GifFrameSource::statusChanged, this, follow);
            m_leaderGone = connect(leader, &QObject::destroyed, this, follow);
            return;
        }
        leader = this;
    }
    startFetch(assetPath);
}

void GifFrameSource::startFetch(const QString &assetPath)
{
    if (m_cache->contains(assetPath)) {
        CachedHandout::instance().add(this, m_fetchNumber);
        return;
    }
    auto *watcher = new QFutureWatcher<GifFetchResult>(this);
    m_fetch = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { onFetchFinished(watcher->result()); });
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            &GifFrameSource::onFramesDecoded);
    GifFetch started = fetchGif(assetPath, GifAssetSource::instance()->reader(), *m_cache);
    m_decoding = std::move(started.frames);
    watcher->setFuture(started.future);
}

void GifFrameSource::takeCached(quint64 fetch)
{
    if (fetch != m_fetchNumber)
        return;
    const GifFrames cached = m_cache->find(m_source);
    if (!cached) {
        startFetch(m_source);
        return;
    }
    m_decoding = cached;
    onFramesDecoded();
    onFetchFinished(GifFetchResult::success(cached));
}

void GifFrameSource::onFramesDecoded()
{
    // Taken from the report rather than from the store, which the decoding thread fills
    // meanwhile, so that a first frame appears only with its signal.
    m_firstFrameReported = m_decoding && m_decoding->decodedCount() > 0;
    Q_EMIT framesDecoded();
}

void GifFrameSource::onFetchFinished(const GifFetchResult &result)
{
    if (result.ok()) {
        // The frames are in place before the status says so, so whoever reacts to
        // Succeeded finds a frame to show.
        m_frames = result.value();
        m_lookup.reset();
        Q_EMIT completed(frameCount());
        setStatus(Succeeded);
        return;
    }
    qCWarning(gifLog).noquote()
        << QStringLiteral("GIF \"%1\" failed to load: %2")
               .arg(m_source,
                    QString(result.errorText()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // The failed decode's frames are let go, and the memory they took with them.
    m_decoding.reset();
    m_firstFrameReported = false;
    setStatus(Failed, result.errorText());
}

void GifFrameSource::setStatus(Status status, const QString &errorText)
{
    if (status == m_status && errorText == m_errorText)
        return;
    m_status = status;
    m_errorText = errorText;
    Q_EMIT statusChanged();
}

QImage GifFrameSource::framePicture(int index)
{
    if (m_status != Succeeded || !m_frames || index < 0 || index >= m_frames->frameCount())
        return {};
    // A compositor of its own, so that looking at other frames does not move the one that
    // draws the picture shown.
    if (!m_lookup || m_lookup->frames() != m_frames)
        m_lookup = std::make_unique<GifCompositor>(m_frames);
    return m_lookup->composite(index);
}

GifPlayer *GifFrameSource::makePlayer(const QString &assetPath, QObject *parent,
                                      FrameScheduler *scheduler, GifCache *cache)
{
    auto *player = new GifPlayer(assetPath, scheduler, parent);
    auto *source = new GifFrameSource;
    source->setCache(cache);
    player->setFrameSource(source);
    connect(source, &GifFrameSource::completed, player,
            [player, source] { player->framesAvailable(source->frames()->durations()); });
    source->fetch(assetPath);
    return player;
}

GifFrameSource *GifFrameSource::of(const GifPlayer *player)
{
    return player ? qobject_cast<GifFrameSource *>(player->frameSource()) : nullptr;
}
