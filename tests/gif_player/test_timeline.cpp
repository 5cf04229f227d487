#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "fixture_assets.h"
#include "gif_compositor.h"
#include "gif_frame_source.h"
#include "gif_memory_budget.h"
#include "gif_player.h"
#include "standard_output.h"
#include "timeline_layout.h"
#include "timeline_thumbnails.h"
#include "tiny_gif.h"
#include "virtual_scheduler.h"

// The study view's timeline: which frames get thumbnails for a scroll position, the
// thumbnails themselves, and that a closed timeline builds none.
class TestTimeline : public QObject
{
    Q_OBJECT

    GifAssetSource m_assets{[](const QString &path) {
        // A GIF of a 65 535 x 1 screen, made here rather than kept as a file.
        if (path == QLatin1String("generated/wide.gif")) {
            QByteArray wide = tinyFrames(3, false);
            wide[6] = char(0xff);
            wide[7] = char(0xff);
            return LoadResult<QByteArray>::success(wide);
        }
        return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                                path);
    }};
    StandardOutput m_quiet{[](const QByteArray &) {}};

    VirtualScheduler m_clock;

    // The player of the GIF at `asset` once its frames are fetched; null if they are not.
    std::unique_ptr<GifPlayer> fetchedPlayer(const QString &asset)
    {
        std::unique_ptr<GifPlayer> player(GifFrameSource::makePlayer(asset, nullptr, &m_clock));
        GifFrameSource *source = GifFrameSource::of(player.get());
        if (source->status() == GifFrameSource::Pending)
            QSignalSpy(source, &GifFrameSource::statusChanged).wait(5000);
        if (source->status() != GifFrameSource::Succeeded)
            return nullptr;
        return player;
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
        const auto player = fetchedPlayer(QStringLiteral("timeline/three_frames.gif"));
        QVERIFY(player);
        TimelineThumbnails thumbnails;
        thumbnails.setThumbnailHeight(8);
        thumbnails.setPlayer(player.get());
        QCOMPARE(thumbnails.frameCount(), 3);
        QCOMPARE(thumbnails.thumbnailWidth(), 8);
        QSignalSpy ready(&thumbnails, &TimelineThumbnails::thumbnailReady);
        thumbnails.show(0, 10, 10); // the first cell, with one spare: frames 0 and 1
        QTRY_COMPARE(ready.size(), 2);
        QCOMPARE(thumbnails.pendingCount(), 0);
        QVERIFY(thumbnails.thumbnail(2).isNull());
        const QList<QImage> frames = compositeAllFrames(GifFrameSource::of(player.get())->frames());
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(thumbnails.thumbnail(k),
                     frames.at(k).scaled(8, 8, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        thumbnails.show(0, 10, 10); // already built: nothing asked for again
        QCOMPARE(thumbnails.pendingCount(), 0);
    }

    // The strip follows the frame on screen: it stays put while the frame is in view (a cell
    // from the edges), and otherwise puts the frame a third of the way in, within the
    // strip's ends.
    void followsTheFrameOnScreen_data()
    {
        QTest::addColumn<double>("scroll");
        QTest::addColumn<int>("frame");
        QTest::addColumn<double>("expected");
        // 194 cells 100 wide in a view 900 wide: the furthest scroll is 18 500.
        QTest::newRow("in view: stays") << 0.0 << 5 << 0.0;
        QTest::newRow("the first frame at the start") << 0.0 << 1 << 0.0;
        QTest::newRow("next to the right edge: moves on") << 0.0 << 9 << 500.0;
        QTest::newRow("frame 45 of a strip at the start") << 0.0 << 45 << 4100.0;
        QTest::newRow("behind the view") << 5000.0 << 3 << 0.0;
        QTest::newRow("next to the left edge: moves back") << 5000.0 << 51 << 4700.0;
        QTest::newRow("the last frame: the strip's end") << 0.0 << 194 << 18500.0;
        QTest::newRow("at the end, the last frame stays") << 18500.0 << 194 << 18500.0;
        QTest::newRow("a scroll past the end is held") << 99999.0 << 190 << 18500.0;
    }
    void followsTheFrameOnScreen()
    {
        QFETCH(double, scroll);
        QFETCH(int, frame);
        QFETCH(double, expected);
        QCOMPARE(TimelineLayout::followScroll(scroll, 900, 100, frame, 194), expected);
    }

    void whereTheBandLies_data()
    {
        QTest::addColumn<double>("scroll");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("side");
        // Cells 100 wide in a view 900 wide.
        QTest::newRow("inside") << 0.0 << 2 << 5 << int(TimelineLayout::InView);
        QTest::newRow("wider than the view") << 1000.0 << 1 << 194 << int(TimelineLayout::InView);
        QTest::newRow("one cell showing on the left")
            << 1000.0 << 5 << 11 << int(TimelineLayout::InView);
        QTest::newRow("all of it before") << 4100.0 << 20 << 41 << int(TimelineLayout::Before);
        QTest::newRow("all of it after") << 0.0 << 20 << 45 << int(TimelineLayout::After);
        QTest::newRow("starting at the right edge")
            << 0.0 << 10 << 12 << int(TimelineLayout::After);
    }
    void whereTheBandLies()
    {
        QFETCH(double, scroll);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, side);
        QCOMPARE(int(TimelineLayout::bandSide(scroll, 900, 100, first, last)), side);
    }

    // A GIF of 65 535 x 1 pixels gets cells of the widest aspect and thumbnails of their
    // size, not 65 535 thumbnail heights wide, and what they take is charged to the budget.
    void thumbnailsAreBoundedAndCharged()
    {
        const auto player = fetchedPlayer(QStringLiteral("generated/wide.gif"));
        QVERIFY(player);
        GifMemoryBudget budget;
        GifMemoryBudget::setInstance(&budget);
        const auto restore = qScopeGuard([] { GifMemoryBudget::setInstance(nullptr); });
        TimelineThumbnails thumbnails;
        thumbnails.setThumbnailHeight(48);
        thumbnails.setPlayer(player.get());
        QCOMPARE(thumbnails.aspectRatio(), 65535.0);
        QCOMPARE(thumbnails.thumbnailWidth(), 120);
        QSignalSpy ready(&thumbnails, &TimelineThumbnails::thumbnailReady);
        thumbnails.show(0, 1000, 124);
        QTRY_COMPARE(ready.size(), 3);
        qint64 bytes = 0;
        for (int k = 0; k < 3; ++k) {
            const QImage thumbnail = thumbnails.thumbnail(k);
            QVERIFY(thumbnail.width() <= 120 && thumbnail.height() <= 48);
            bytes += thumbnail.sizeInBytes();
        }
        QCOMPARE(thumbnails.heldBytes(), bytes);
        QCOMPARE(budget.held(), bytes);
        thumbnails.setThumbnailHeight(40); // another size: the old ones go, and their bytes
        QCOMPARE(budget.held(), 0);
        QCOMPARE(thumbnails.thumbnailHeight(), 40);
        thumbnails.setThumbnailHeight(100000);
        QCOMPARE(thumbnails.thumbnailHeight(), TimelineThumbnails::kMaxHeight);
    }

    // A budget that is spent refuses the thumbnails: none is kept and none is asked again.
    void aSpentBudgetKeepsNoThumbnail()
    {
        const auto player = fetchedPlayer(QStringLiteral("timeline/three_frames.gif"));
        QVERIFY(player);
        GifMemoryBudget budget(1024, 16);
        GifMemoryBudget::setInstance(&budget);
        const auto restore = qScopeGuard([] { GifMemoryBudget::setInstance(nullptr); });
        TimelineThumbnails thumbnails;
        thumbnails.setThumbnailHeight(8);
        thumbnails.setPlayer(player.get());
        thumbnails.show(0, 30, 10);
        QTRY_COMPARE(thumbnails.pendingCount(), 0);
        QCOMPARE(thumbnails.keptCount(), 0);
        QCOMPARE(budget.held(), 0);
        thumbnails.show(0, 30, 10);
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
        const auto player = fetchedPlayer(QStringLiteral("timeline/three_frames.gif"));
        QVERIFY(player);
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        QSemaphore release;
        pool.start([&release] { release.acquire(); }); // holds the only worker
        auto thumbnails = std::make_unique<TimelineThumbnails>();
        thumbnails->setPool(&pool);
        thumbnails->setPlayer(player.get());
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
