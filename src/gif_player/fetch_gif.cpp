#include "fetch_gif.h"

#include "asset_path.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

namespace
{

QString unreadableAsset(const QString &assetPath)
{
    return QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath);
}

LoadResult<QByteArray> readFromResources(const QString &assetPath)
{
    return readBundleFile(QStringLiteral(":/"), assetPath);
}

// Set on the UI thread at start-up and in tests, read when a fetch starts.
QMutex readerMutex;
GifAssetReader currentReader;

} // namespace

void setGifAssetReader(GifAssetReader reader)
{
    QMutexLocker lock(&readerMutex);
    currentReader = std::move(reader);
}

GifAssetReader gifAssetReader()
{
    QMutexLocker lock(&readerMutex);
    return currentReader ? currentReader : GifAssetReader(readFromResources);
}

void GifFetch::succeed(const GifFrames &frames)
{
    if (isFinished())
        return;
    m_status = Succeeded;
    m_frames = frames;
    Q_EMIT finished();
}

void GifFetch::fail(const QString &errorText)
{
    if (isFinished())
        return;
    m_status = Failed;
    m_errorText = errorText;
    Q_EMIT finished();
}

GifFetch *fetchGif(const QString &assetPath, QObject *parent)
{
    return fetchGif(assetPath, gifAssetReader(), GifCache::instance(), parent);
}

GifFetch *fetchGif(const QString &assetPath, const GifAssetReader &reader, GifCache &cache,
                   QObject *parent)
{
    auto *fetch = new GifFetch(parent);
    if (GifFrames cached = cache.find(assetPath)) {
        QMetaObject::invokeMethod(
            fetch, [fetch, cached] { fetch->succeed(cached); }, Qt::QueuedConnection);
        return fetch;
    }

    QPointer<GifFetch> target(fetch);
    GifCache *cachePtr = &cache;
    QThreadPool::globalInstance()->start([assetPath, reader, target, cachePtr] {
        LoadResult<QList<GifFrame>> result = LoadResult<QList<GifFrame>>::failure({});
        const LoadResult<QByteArray> bytes =
            reader ? reader(assetPath) : LoadResult<QByteArray>::failure({});
        if (!bytes.ok()) {
            result = LoadResult<QList<GifFrame>>::failure(
                bytes.errorText().isEmpty() ? unreadableAsset(assetPath) : bytes.errorText());
        } else {
            result = decodeGif(bytes.value());
        }
        // The cache and the fetch belong to the UI thread; finish there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [assetPath, target, cachePtr, result = std::move(result)]() mutable {
                if (!result.ok()) {
                    if (target)
                        target->fail(result.errorText());
                    return;
                }
                auto frames = std::make_shared<const QList<GifFrame>>(std::move(result).value());
                cachePtr->putIfAbsent(assetPath, frames);
                if (target)
                    target->succeed(frames);
            },
            Qt::QueuedConnection);
    });
    return fetch;
}
