#include <QAtomicInt>
#include <QFile>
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

bool waitFinished(GifFetch *fetch)
{
    return fetch->isFinished() || QSignalSpy(fetch, &GifFetch::finished).wait(5000);
}

} // namespace

class TestGifFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondFetchGetsCachedListAsynchronously();
    void overlappingFetchesStoreTheFirstToFinish();
    void failureCachesNothing_data();
    void failureCachesNothing();
    void cacheFilledWhenFetchDeletedEarly();
    void defaultReaderStaysInsideResources_data();
    void defaultReaderStaysInsideResources();
};

void TestGifFetch::secondFetchGetsCachedListAsynchronously()
{
    GifCache cache;
    FolderReader folder;
    std::unique_ptr<GifFetch> first(
        fetchGif(QStringLiteral("two_frames.gif"), folder.reader(), cache));
    QVERIFY(waitFinished(first.get()));
    QCOMPARE(first->status(), GifFetch::Succeeded);
    QCOMPARE(first->frames()->size(), 2);
    QCOMPARE(cache.find(QStringLiteral("two_frames.gif")), first->frames());

    std::unique_ptr<GifFetch> second(
        fetchGif(QStringLiteral("two_frames.gif"), folder.reader(), cache));
    QSignalSpy finished(second.get(), &GifFetch::finished);
    QCOMPARE(second->status(), GifFetch::Pending); // never synchronously, even from the cache
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(second->frames(), first->frames()); // the very same list
    QCOMPARE(folder.reads->loadRelaxed(), 1);

    // The key is the asset path exactly as given.
    std::unique_ptr<GifFetch> other(
        fetchGif(QStringLiteral("./two_frames.gif"), folder.reader(), cache));
    QVERIFY(waitFinished(other.get()));
    QVERIFY(other->frames() != first->frames());
    QCOMPARE(cache.size(), 2);
}

void TestGifFetch::overlappingFetchesStoreTheFirstToFinish()
{
    GifCache cache;
    FolderReader folder;
    std::unique_ptr<GifFetch> a(
        fetchGif(QStringLiteral("three_frames.gif"), folder.reader(), cache));
    std::unique_ptr<GifFetch> b(
        fetchGif(QStringLiteral("three_frames.gif"), folder.reader(), cache));
    GifFrames storedWhenFirstFinished;
    auto remember = [&] {
        if (!storedWhenFirstFinished)
            storedWhenFirstFinished = cache.find(QStringLiteral("three_frames.gif"));
    };
    connect(a.get(), &GifFetch::finished, this, remember);
    connect(b.get(), &GifFetch::finished, this, remember);
    QVERIFY(waitFinished(a.get()) && waitFinished(b.get()));

    QCOMPARE(folder.reads->loadRelaxed(), 2);           // both decoded on their own
    QCOMPARE(folder.readsOnUiThread->loadRelaxed(), 0); // loading and decoding stay off it
    QVERIFY(a->frames() != b->frames());                // each gets its own list
    QVERIFY(storedWhenFirstFinished == a->frames() || storedWhenFirstFinished == b->frames());
    QCOMPARE(cache.find(QStringLiteral("three_frames.gif")), storedWhenFirstFinished);
    QCOMPARE(cache.size(), 1);

    // put-if-absent never replaces.
    auto other = std::make_shared<const QList<GifFrame>>();
    QCOMPARE(cache.putIfAbsent(QStringLiteral("three_frames.gif"), other), storedWhenFirstFinished);
}

void TestGifFetch::failureCachesNothing_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("missing asset") << "absent.gif"
                                   << "Unable to load asset: \"absent.gif\".";
    QTest::newRow("truncated") << "truncated.gif"
                               << "Truncated GIF data.";
    QTest::newRow("not a GIF") << "not_a_gif.gif"
                               << "Not a GIF file.";
    QTest::newRow("too large") << "too_large.gif"
                               << "The GIF is too large to decode";
}

void TestGifFetch::failureCachesNothing()
{
    QFETCH(QString, asset);
    QFETCH(QString, errorText);
    GifCache cache;
    FolderReader folder;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::unique_ptr<GifFetch> fetch(fetchGif(asset, folder.reader(), cache));
        QVERIFY(waitFinished(fetch.get()));
        QCOMPARE(fetch->status(), GifFetch::Failed);
        QVERIFY2(fetch->errorText().startsWith(errorText), qPrintable(fetch->errorText()));
        QVERIFY(!fetch->frames());
        QCOMPARE(cache.size(), 0);
        QCOMPARE(folder.reads->loadRelaxed(), attempt); // a later fetch tries again
    }
}

void TestGifFetch::cacheFilledWhenFetchDeletedEarly()
{
    GifCache cache;
    FolderReader folder;
    delete fetchGif(QStringLiteral("still.gif"), folder.reader(), cache);
    QTRY_VERIFY(cache.contains(QStringLiteral("still.gif")));
    QCOMPARE(cache.find(QStringLiteral("still.gif"))->size(), 1);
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
    setGifAssetReader({});
    const LoadResult<QByteArray> read = gifAssetReader()(asset);
    QVERIFY(!read.ok());
    QCOMPARE(read.errorText(), QStringLiteral("Unable to load asset: \"%1\".").arg(asset));
}

QTEST_GUILESS_MAIN(TestGifFetch)
#include "test_gif_fetch.moc"
