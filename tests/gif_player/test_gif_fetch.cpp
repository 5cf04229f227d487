#include <QAtomicInt>
#include <QFile>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "fetch_gif.h"
#include "fixture_assets.h"

namespace
{

// Reads assets from the test data folder and counts the reads.
struct FolderReader {
    std::shared_ptr<QAtomicInt> reads = std::make_shared<QAtomicInt>(0);
    std::shared_ptr<QAtomicInt> readsOnUiThread = std::make_shared<QAtomicInt>(0);

    GifAssetReader reader() const
    {
        return [reads = reads, onUi = readsOnUiThread](const QString &path) {
            reads->ref();
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                onUi->ref();
            return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), path);
        };
    }
};

// Hears of one fetch's outcome on the UI thread, as a GifImage does.
struct Requester {
    explicit Requester(const QFuture<GifFetchResult> &future) { watcher.setFuture(future); }

    bool waitFinished() { return !finished.isEmpty() || finished.wait(5000); }
    GifFetchResult result() const { return watcher.result(); }

    QFutureWatcher<GifFetchResult> watcher;
    QSignalSpy finished{&watcher, &QFutureWatcherBase::finished};
};

} // namespace

class TestGifFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondFetchGetsCachedListAsynchronously();
    void overlappingFetchesStoreTheFirstToFinish();
    void failureCachesNothing_data();
    void failureCachesNothing();
    void cacheFilledWhenNoOneWaits();
    void defaultReaderStaysInsideResources_data();
    void defaultReaderStaysInsideResources();
};

void TestGifFetch::secondFetchGetsCachedListAsynchronously()
{
    GifCache cache;
    FolderReader folder;
    Requester first(fetchGif(QStringLiteral("two_frames.gif"), folder.reader(), cache).future);
    QVERIFY(first.waitFinished());
    QVERIFY2(first.result().ok(), qPrintable(first.result().errorText()));
    const GifFrames frames = first.result().value();
    QCOMPARE(frames->frameCount(), 2);
    QCOMPARE(cache.find(QStringLiteral("two_frames.gif")), frames);

    const QFuture<GifFetchResult> cached =
        fetchGif(QStringLiteral("two_frames.gif"), folder.reader(), cache).future;
    QVERIFY(!cached.isFinished()); // never synchronously, even from the cache
    Requester second(cached);
    QVERIFY(second.waitFinished());
    QCOMPARE(second.finished.count(), 1);
    QCOMPARE(second.result().value(), frames); // the very same list
    QCOMPARE(folder.reads->loadRelaxed(), 1);

    // The key is the asset path exactly as given.
    Requester other(fetchGif(QStringLiteral("./two_frames.gif"), folder.reader(), cache).future);
    QVERIFY(other.waitFinished());
    QVERIFY(other.result().value() != frames);
    QCOMPARE(cache.size(), 2);
}

void TestGifFetch::overlappingFetchesStoreTheFirstToFinish()
{
    GifCache cache;
    FolderReader folder;
    Requester a(fetchGif(QStringLiteral("three_frames.gif"), folder.reader(), cache).future);
    Requester b(fetchGif(QStringLiteral("three_frames.gif"), folder.reader(), cache).future);
    GifFrames storedWhenFirstFinished;
    auto remember = [&] {
        if (!storedWhenFirstFinished)
            storedWhenFirstFinished = cache.find(QStringLiteral("three_frames.gif"));
    };
    connect(&a.watcher, &QFutureWatcherBase::finished, this, remember);
    connect(&b.watcher, &QFutureWatcherBase::finished, this, remember);
    QVERIFY(a.waitFinished() && b.waitFinished());

    QCOMPARE(folder.reads->loadRelaxed(), 2);           // both decoded on their own
    QCOMPARE(folder.readsOnUiThread->loadRelaxed(), 0); // loading and decoding stay off it
    const GifFrames framesA = a.result().value();
    const GifFrames framesB = b.result().value();
    QVERIFY(framesA != framesB); // each gets its own list
    QVERIFY(storedWhenFirstFinished == framesA || storedWhenFirstFinished == framesB);
    QCOMPARE(cache.find(QStringLiteral("three_frames.gif")), storedWhenFirstFinished);
    QCOMPARE(cache.size(), 1);

    // put-if-absent never replaces.
    auto other = std::make_shared<const GifFrameStore>();
    QCOMPARE(cache.putIfAbsent(QStringLiteral("three_frames.gif"), other), storedWhenFirstFinished);
}

void TestGifFetch::failureCachesNothing_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("missing asset") << "absent.gif"
                                   << "Unable to load asset: \"absent.gif\".";
    QTest::newRow("truncated") << "truncated.gif"
                               << "这个 GIF 文件不完整。\n";
    QTest::newRow("not a GIF") << "not_a_gif.gif"
                               << "这个文件不是 GIF 图片。";
    QTest::newRow("a screen its bytes cannot fill") << "too_large.gif"
                                                    << "这个 GIF 文件已损坏。\nIts screen of";
}

void TestGifFetch::failureCachesNothing()
{
    QFETCH(QString, asset);
    QFETCH(QString, errorText);
    GifCache cache;
    FolderReader folder;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Requester fetch(fetchGif(asset, folder.reader(), cache).future);
        QVERIFY(fetch.waitFinished());
        const GifFetchResult result = fetch.result();
        QVERIFY(!result.ok());
        QVERIFY2(result.errorText().startsWith(errorText), qPrintable(result.errorText()));
        QCOMPARE(cache.size(), 0);
        QCOMPARE(folder.reads->loadRelaxed(), attempt); // a later fetch tries again
    }
}

void TestGifFetch::cacheFilledWhenNoOneWaits()
{
    GifCache cache;
    FolderReader folder;
    fetchGif(QStringLiteral("still.gif"), folder.reader(), cache); // the future is dropped
    QTRY_VERIFY(cache.contains(QStringLiteral("still.gif")));
    QCOMPARE(cache.find(QStringLiteral("still.gif"))->frameCount(), 1);
}

void TestGifFetch::defaultReaderStaysInsideResources_data()
{
    QTest::addColumn<QString>("asset");
    QTest::newRow("parent segment") << "assets/../../etc/passwd";
    QTest::newRow("absolute path") << "/etc/passwd";
    QTest::newRow("missing resource") << "assets/none.gif";
}

void TestGifFetch::defaultReaderStaysInsideResources()
{
    QFETCH(QString, asset);
    const LoadResult<QByteArray> read = GifAssetSource::instance()->reader()(asset);
    QVERIFY(!read.ok());
    QCOMPARE(read.errorText(), QStringLiteral("Unable to load asset: \"%1\".").arg(asset));
}

QTEST_GUILESS_MAIN(TestGifFetch)
#include "test_gif_fetch.moc"
