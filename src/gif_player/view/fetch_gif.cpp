#include "fetch_gif.h"

#include "asset_path.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace
{

QString unreadableAsset(const QString &assetPath)
{
    return QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath);
}

// Runs on a worker thread; reports the frames decoded so far as the promise's progress.
void readAndDecode(QPromise<GifFetchResult> &promise, const QString &assetPath,
                   const GifAssetReader &reader, const std::shared_ptr<GifFrameStore> &store,
                   const GifMemoryBudget *budget)
{
    const LoadResult<QByteArray> bytes =
        reader ? reader(assetPath) : LoadResult<QByteArray>::failure({});
    if (!bytes.ok()) {
        promise.addResult(GifFetchResult::failure(
            bytes.errorText().isEmpty() ? unreadableAsset(assetPath) : bytes.errorText()));
        return;
    }
    const LoadResult<qsizetype> decoded = decodeGifInto(
        bytes.value(), *store,
        [&promise](qsizetype count) { promise.setProgressValue(int(count)); }, budget);
    promise.addResult(decoded.ok() ? GifFetchResult::success(store)
                                   : GifFetchResult::failure(decoded.errorText()));
}

} // namespace

GifAssetSource *GifAssetSource::makeProcessInstance()
{
    return new GifAssetSource(
        [](const QString &assetPath) { return readBundleFile(QStringLiteral(":/"), assetPath); });
}

GifFetch fetchGif(const QString &assetPath, const GifAssetReader &reader, GifCache &cache)
{
    const GifFrames cached = cache.find(assetPath);
    auto store = std::make_shared<GifFrameStore>();
    const QFuture<GifFetchResult> work =
        cached ? QtFuture::makeReadyFuture(GifFetchResult::success(cached))
               : QtConcurrent::run(readAndDecode, assetPath, reader, store,
                                   GifMemoryBudget::instance());

    // The cache belongs to this thread, so the outcome is taken here before anyone hears
    // of it. A watcher reports on a later turn of this thread's event loop even for work
    // that has already finished, which is what keeps cache hits from arriving at once. It
    // answers to no requester, so the cache is filled when every requester has gone.
    auto promise = std::make_shared<QPromise<GifFetchResult>>();
    promise->start();
    auto *watcher = new QFutureWatcher<GifFetchResult>;
    QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, watcher,
                     [promise](int decoded) { promise->setProgressValue(decoded); });
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, promise, assetPath, store = &cache, decoded = !cached] {
                         const GifFetchResult result = watcher->result();
                         if (decoded && result.ok())
                             store->putIfAbsent(assetPath, result.value());
                         if (result.ok())
                             promise->setProgressValue(int(result.value()->frameCount()));
                         promise->addResult(result);
                         promise->finish();
                         watcher->deleteLater();
                     });
    watcher->setFuture(work);
    return GifFetch{cached ? cached : GifFrames(store), promise->future()};
}
