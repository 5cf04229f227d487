#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "fixture_assets.h"
#include "gif_compositor.h"
#include "gif_image.h"
#include "standard_output.h"
#include "timeline_thumbnails.h"

// The study view's timeline: which frames get thumbnails for a scroll position, the
// thumbnails themselves, and that a closed timeline builds none.
class TestTimeline : public QObject
{
    Q_OBJECT

    GifAssetSource m_assets{[](const QString &path) {
        return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                                path);
    }};
    StandardOutput m_quiet{[](const QByteArray &) {}};

    static bool load(GifImage *image, const QString &asset)
    {
        image->setSource(asset);
        static_cast<QQmlParserStatus *>(image)->classBegin();
        static_cast<QQmlParserStatus *>(image)->componentComplete();
        if (image->status() == GifImage::Pending)
            QSignalSpy(image, &GifImage::statusChanged).wait(5000);
        return image->status() == GifImage::Succeeded;
    }

private Q_SLOTS:
    void initTestCase()
    {
        GifAssetSource::setInstance(&m_assets);
        StandardOutput::setInstance(&m_quiet);
    }
    void cleanupTestCase() { GifAssetSource::setInstance(nullptr); }

    void framesForAScrollPosition_data()
    {
        QTest::addColumn<double>("contentX");
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<int>("spare");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Cells 50 wide.
        QTest::newRow("start, no spare") << 0.0 << 200.0 << 100 << 0 << 0 << 3;
        QTest::newRow("start, spare cut at frame 0") << 0.0 << 200.0 << 100 << 4 << 0 << 7;
        QTest::newRow("middle, spare both sides") << 1000.0 << 200.0 << 100 << 4 << 16 << 27;
        QTest::newRow("half cells at both edges") << 1025.0 << 200.0 << 100 << 0 << 20 << 24;
        QTest::newRow("end, spare cut at the last") << 4800.0 << 200.0 << 100 << 4 << 92 << 99;
        QTest::newRow("fewer frames than the view") << 0.0 << 200.0 << 2 << 4 << 0 << 1;
        QTest::newRow("scrolled past the frames") << 9000.0 << 200.0 << 100 << 4 << 0 << -1;
        QTest::newRow("no frames") << 0.0 << 200.0 << 0 << 4 << 0 << -1;
        QTest::newRow("no width") << 0.0 << 0.0 << 100 << 4 << 0 << -1;
    }
    void framesForAScrollPosition()
    {
        QFETCH(double, contentX);
        QFETCH(double, viewWidth);
        QFETCH(int, frameCount);
        QFETCH(int, spare);
        QFETCH(int, first);
        QFETCH(int, last);
        const TimelineThumbnails::Span span =
            TimelineThumbnails::framesFor(contentX, viewWidth, 50, frameCount, spare);
        QCOMPARE(span.first, first);
        QCOMPARE(span.last, last);
    }

    void frameUnderAPoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("frame");
        QTest::newRow("first cell") << 0.0 << 1;
        QTest::newRow("inside the second") << 74.0 << 2;
        QTest::newRow("left edge of the third") << 100.0 << 3;
        QTest::newRow("before the strip") << -30.0 << 1;
        QTest::newRow("after the strip") << 900.0 << 6;
    }
    void frameUnderAPoint()
    {
        QFETCH(double, x);
        QFETCH(int, frame);
        QCOMPARE(TimelineThumbnails::frameAt(x, 50, 6), frame);
    }

    // Thumbnails are the composited frames, scaled; only the frames asked for are built.
    void thumbnailsOfTheFramesInView()
    {
        GifImage image;
        QVERIFY(load(&image, QStringLiteral("timeline/three_frames.gif")));
        TimelineThumbnails thumbnails;
        thumbnails.setThumbnailHeight(8);
        thumbnails.setImage(&image);
        QCOMPARE(thumbnails.frameCount(), 3);
        QCOMPARE(thumbnails.thumbnailWidth(), 8);
        QSignalSpy ready(&thumbnails, &TimelineThumbnails::thumbnailReady);
        thumbnails.show(0, 10, 10); // the first cell, with one spare: frames 0 and 1
        QTRY_COMPARE(ready.size(), 2);
        QCOMPARE(thumbnails.pendingCount(), 0);
        QVERIFY(thumbnails.thumbnail(2).isNull());
        const QList<QImage> frames = compositeAllFrames(image.frames());
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(thumbnails.thumbnail(k),
                     frames.at(k).scaledToHeight(8, Qt::SmoothTransformation));
        }
        thumbnails.show(0, 10, 10); // already built: nothing asked for again
        QCOMPARE(thumbnails.pendingCount(), 0);
    }

    // Closing the view stops its thumbnails: a batch still waiting for a worker builds
    // nothing, and nothing arrives afterwards.
    void closingCancelsPendingThumbnails_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("cancelled") << false;
        QTest::newRow("destroyed with its view") << true;
    }
    void closingCancelsPendingThumbnails()
    {
        QFETCH(bool, destroy);
        GifImage image;
        QVERIFY(load(&image, QStringLiteral("timeline/three_frames.gif")));
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore release;
        pool.start([&release] { release.acquire(); }); // holds the only worker
        auto thumbnails = std::make_unique<TimelineThumbnails>();
        thumbnails->setPool(&pool);
        thumbnails->setImage(&image);
        QSignalSpy ready(thumbnails.get(), &TimelineThumbnails::thumbnailReady);
        thumbnails->show(0, 30, 10);
        QCOMPARE(thumbnails->pendingCount(), 3);
        const auto built = thumbnails->builtByWorkers();
        if (destroy) {
            thumbnails.reset();
        } else {
            thumbnails->cancel();
            QCOMPARE(thumbnails->pendingCount(), 0);
        }
        release.release();
        QVERIFY(pool.waitForDone(5000));
        QCoreApplication::processEvents();
        QCOMPARE(built->load(), 0);
        QCOMPARE(ready.size(), 0);
    }
};

QTEST_MAIN(TestTimeline)
#include "test_timeline.moc"
