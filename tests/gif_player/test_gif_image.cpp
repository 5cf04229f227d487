#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "fixture_assets.h"
#include "gif_frame_source.h"
#include "gif_image.h"
#include "gif_memory_budget.h"
#include "gif_player.h"
#include "pool_drain.h"
#include "qml_errors.h"
#include "standard_output.h"
#include "virtual_scheduler.h"

using namespace std::chrono_literals;

namespace
{

QAtomicInt assetReads;

// Serves the test data folder by file name, so that "case/x.gif" and "x.gif" are separate
// cache entries of one fixture.
LoadResult<QByteArray> readTestAsset(const QString &path)
{
    assetReads.ref();
    return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                            path);
}

// A cache key no other test has used.
QString freshAsset(const QString &file)
{
    static int counter = 0;
    return QStringLiteral("case%1/%2").arg(++counter).arg(file);
}

void complete(GifImage *image)
{
    static_cast<QQmlParserStatus *>(image)->classBegin();
    static_cast<QQmlParserStatus *>(image)->componentComplete();
}

bool waitForFetch(GifImage *image)
{
    return image->status() != GifImage::Pending ||
           QSignalSpy(image, &GifImage::statusChanged).wait(5000);
}

} // namespace

class TestGifImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void frameShownAtStorage_data();
    void frameShownAtStorage();
    void notificationsBeforeStorageIgnored();
    void firstFrameDrawnWhileTheRestDecode();
    void redrawOnlyWhenFrameChanges_data();
    void redrawOnlyWhenFrameChanges();
    void secondViewUsesCachedFrames();
    void failureShowsErrorAndCachesNothing_data();
    void failureShowsErrorAndCachesNothing();
    void listenerFollowsControllerAndLeavesOnDestruction();
    void drawsCurrentFrameScaledToFit_data();
    void drawsCurrentFrameScaledToFit();
    void inViewFollowsWindowAndClipping_data();
    void inViewFollowsWindowAndClipping();
    void aPictureThatLeftTheViewBeforeItWasDrawnIsDrawnOnReturn();
    void playersOfOneGifDecodeItOnce_data();
    void playersOfOneGifDecodeItOnce();
    void manyPlayersOfOneGifTakeItsFramesOverManyTurns();

private:
    VirtualScheduler m_scheduler;
    GifAssetSource m_assets{readTestAsset};
    StandardOutput m_quiet{[](const QByteArray &) {}};
};

void TestGifImage::initTestCase()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    GifAssetSource::setInstance(&m_assets);
    StandardOutput::setInstance(&m_quiet);
}

void TestGifImage::init()
{
    failOnWarnings();
    assetReads.storeRelaxed(0);
}

void TestGifImage::cleanup()
{
    m_scheduler.runUntilIdle();
}

void TestGifImage::frameShownAtStorage_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("index");
    QTest::newRow("controller at 0 shows the first frame") << 0.0 << qint64(0);
    QTest::newRow("controller left at 1.7 shows frame 1") << 1.7 << qint64(1);
    QTest::newRow("controller past the frames shows none") << 5.0 << qint64(5);
}

void TestGifImage::frameShownAtStorage()
{
    QFETCH(double, value);
    QFETCH(qint64, index);
    GifController2 controller(&m_scheduler);
    controller.setValue(value);
    m_scheduler.runUntilIdle();

    GifImage image;
    image.setController(&controller);
    image.setSource(freshAsset(QStringLiteral("three_frames.gif")));
    QCOMPARE(image.implicitWidth(), 50.0);

    // The owner hears of the frames with everything in place but before the status says so.
    int completions = 0;
    connect(&image, &GifImage::fetchCompleted, this, [&](int frameCount) {
        ++completions;
        QCOMPARE(frameCount, 3);
        QVERIFY(image.fetchComplete());
        QCOMPARE(image.status(), GifImage::Pending);
        QCOMPARE(controller.frameDuraitons, (QList<std::chrono::microseconds>{100ms, 50ms, 20ms}));
    });
    complete(&image);
    QVERIFY(waitForFetch(&image));
    QCOMPARE(image.status(), GifImage::Succeeded);
    QCOMPARE(completions, 1);
    QCOMPARE(image.frameCount(), 3);
    QCOMPARE(image.currentIndex(), index);
    QCOMPARE(!image.shownPicture().isNull(), index < 3);
    QCOMPARE(image.implicitWidth(), 4.0);
    QCOMPARE(image.implicitHeight(), 4.0);
}

void TestGifImage::notificationsBeforeStorageIgnored()
{
    GifController2 controller(&m_scheduler);
    GifImage image;
    image.setController(&controller);
    image.setSource(freshAsset(QStringLiteral("three_frames.gif")));
    complete(&image);
    QSignalSpy indexChanges(&image, &GifImage::currentIndexChanged);

    controller.setValue(2);
    m_scheduler.runUntilIdle(); // listeners run while the decode is pending
    QCOMPARE(image.currentIndex(), 0);
    QCOMPARE(indexChanges.count(), 0);

    QVERIFY(waitForFetch(&image));
    QCOMPARE(image.currentIndex(), 2); // taken from the controller once stored
}

void TestGifImage::firstFrameDrawnWhileTheRestDecode()
{
    GifController2 controller(&m_scheduler);
    controller.setValue(2);
    m_scheduler.runUntilIdle();
    GifImage image;
    image.setController(&controller);
    image.setSource(freshAsset(QStringLiteral("three_frames.gif")));
    int firstFrames = 0;
    connect(&image, &GifImage::hasPictureChanged, this, [&] {
        QVERIFY(image.hasPicture());
        ++firstFrames;
        // Drawn before the fetch completes: the controller has no durations yet, so the
        // first frame is shown wherever the controller stands.
        QCOMPARE(image.status(), GifImage::Pending);
        QVERIFY(!image.fetchComplete());
        QVERIFY(controller.frameDuraitons.isEmpty());
        QCOMPARE(image.implicitWidth(), 4.0);
        QCOMPARE(image.shownPicture().pixel(1, 1), qRgb(255, 0, 0));
    });
    complete(&image);
    QVERIFY(!image.hasPicture());
    QVERIFY(waitForFetch(&image));
    QCOMPARE(firstFrames, 1);
    QVERIFY(image.hasPicture());
    // Complete: the controller's frame is shown.
    QCOMPARE(image.currentIndex(), 2);
    QCOMPARE(image.shownPicture().pixel(1, 1), qRgb(0, 0, 255));
}

void TestGifImage::redrawOnlyWhenFrameChanges_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("changes");
    QTest::newRow("same frame") << 1.0 << 1.0 << qint64(1) << 0;
    QTest::newRow("between frames keeps the lower one") << 1.0 << 1.5 << qint64(1) << 0;
    QTest::newRow("next frame") << 1.0 << 2.0 << qint64(2) << 1;
    QTest::newRow("back to the first") << 2.0 << 0.0 << qint64(0) << 1;
    QTest::newRow("outside the frames") << 2.0 << 7.0 << qint64(7) << 1;
}

void TestGifImage::redrawOnlyWhenFrameChanges()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(qint64, index);
    QFETCH(int, changes);
    GifController2 controller(&m_scheduler);
    controller.setValue(from);
    m_scheduler.runUntilIdle();
    GifImage image;
    image.setController(&controller);
    image.setSource(QStringLiteral("three_frames.gif"));
    complete(&image);
    QVERIFY(waitForFetch(&image));

    QSignalSpy indexChanges(&image, &GifImage::currentIndexChanged);
    controller.setValue(to);
    m_scheduler.runUntilIdle();
    QCOMPARE(indexChanges.count(), changes);
    QCOMPARE(image.currentIndex(), index);
}

void TestGifImage::secondViewUsesCachedFrames()
{
    GifController2 controller(&m_scheduler);
    const QString asset = freshAsset(QStringLiteral("two_frames.gif"));
    GifCache cache;
    GifImage first;
    first.setCache(&cache);
    first.setController(&controller);
    first.setSource(asset);
    complete(&first);
    QVERIFY(waitForFetch(&first));
    QCOMPARE(cache.find(asset), first.frames());
    QVERIFY(!GifCache::instance()->contains(asset)); // the cache it was given, not the process's

    GifImage second;
    second.setCache(&cache);
    second.setController(&controller);
    second.setSource(asset);
    QSignalSpy completed(&second, &GifImage::fetchCompleted);
    complete(&second);
    QCOMPARE(second.status(), GifImage::Pending); // even cached frames arrive later
    QVERIFY(waitForFetch(&second));
    QCOMPARE(completed.count(), 1);
    QCOMPARE(completed.first().first().toInt(), 2);
    QCOMPARE(second.frames(), first.frames());
    QCOMPARE(assetReads.loadRelaxed(), 1);
}

void TestGifImage::failureShowsErrorAndCachesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("errorText");
    // The first two fail after their first frame was shown while the rest decoded.
    QTest::newRow("cut inside the second frame")
        << "truncated.gif"
        << "这个 GIF 文件不完整。\nIt ends inside frame 2's pixel data.";
    QTest::newRow("second frame without a colour table")
        << "no_table_second_frame.gif"
        << "这个 GIF 文件已损坏。\nFrame 2 has no colour table, and the file has none for "
           "all frames.";
    QTest::newRow("cut after the screen description")
        << "cut_after_screen.gif"
        << "这个 GIF 文件不完整。\nIt ends inside its colour table.";
}

void TestGifImage::failureShowsErrorAndCachesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, errorText);
    GifController2 controller(&m_scheduler);
    const QString asset = freshAsset(file);
    GifCache cache;
    GifImage image;
    image.setCache(&cache);
    image.setController(&controller);
    image.setSource(asset);
    QSignalSpy completed(&image, &GifImage::fetchCompleted);
    // A first frame that arrives before the failure (most runs) is drawn, as the card
    // would, so that the failure has a drawn picture to let go of. What earlier tests let
    // go of is given back first, so that it is not counted here.
    drainBackgroundWork();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 heldBefore = GifMemoryBudget::instance()->held();
    connect(&image, &GifImage::hasPictureChanged, &image, [&image] {
        if (image.hasPicture())
            image.shownPicture();
    });
    // The log keeps the text on one line.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("GIF \"%1\" failed to load: %2")
                                        .arg(asset, QString(errorText).replace('\n', ' '))));
    complete(&image);
    QVERIFY(waitForFetch(&image));
    QCOMPARE(image.status(), GifImage::Failed);
    QCOMPARE(image.errorText(), errorText);
    QCOMPARE(completed.count(), 0);
    QVERIFY(controller.frameDuraitons.isEmpty());
    QCOMPARE(cache.size(), 0);
    QCOMPARE(image.implicitWidth(), 50.0);
    QVERIFY(!image.hasPicture());
    QVERIFY(image.shownPicture().isNull());
    QCOMPARE(GifMemoryBudget::instance()->held(), heldBefore); // the failed frames' memory
}

void TestGifImage::listenerFollowsControllerAndLeavesOnDestruction()
{
    GifController2 first(&m_scheduler);
    GifController2 second(&m_scheduler);
    auto image = std::make_unique<GifImage>();
    image->setController(&first);
    QCOMPARE(first.listenerCount(), 0); // not listening before it starts
    image->setSource(QStringLiteral("three_frames.gif"));
    complete(image.get());
    QCOMPARE(first.listenerCount(), 1);
    QVERIFY(waitForFetch(image.get()));

    image->setController(&second);
    QCOMPARE(first.listenerCount(), 0);
    QCOMPARE(second.listenerCount(), 1);
    QVERIFY(second.frameDuraitons.isEmpty()); // durations only come with a fetch

    second.frameDuraitons = first.frameDuraitons;
    QVERIFY(second.repeat(0, 2, 1).ok());
    image.reset();
    QCOMPARE(second.listenerCount(), 0);
    QCOMPARE(second.mode(), GifControllerState::repeat); // the controller keeps running
    second.stop();

    // An image outliving its controller does not touch it again.
    auto orphan = std::make_unique<GifImage>();
    {
        GifController2 shortLived(&m_scheduler);
        orphan->setController(&shortLived);
        complete(orphan.get());
    }
    QCOMPARE(orphan->controller(), nullptr);
    orphan.reset();
}

void TestGifImage::drawsCurrentFrameScaledToFit_data()
{
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<double>("value");
    QTest::addColumn<QRect>("pictureRect");
    QTest::addColumn<QRgb>("colour");
    // three_frames.gif: 4 x 4 frames in red, green and blue.
    QTest::newRow("one pixel per pixel, centred")
        << QSize(20, 20) << 0.0 << QRect(8, 8, 4, 4) << qRgb(255, 0, 0);
    QTest::newRow("second frame") << QSize(20, 20) << 1.0 << QRect(8, 8, 4, 4) << qRgb(0, 255, 0);
    QTest::newRow("reduced to a narrower width")
        << QSize(2, 20) << 2.0 << QRect(0, 9, 2, 2) << qRgb(0, 0, 255);
    QTest::newRow("outside the frames draws nothing")
        << QSize(20, 20) << 3.0 << QRect() << qRgb(255, 255, 255);
}

void TestGifImage::drawsCurrentFrameScaledToFit()
{
    QFETCH(QSize, itemSize);
    QFETCH(double, value);
    QFETCH(QRect, pictureRect);
    QFETCH(QRgb, colour);
    GifController2 controller(&m_scheduler);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(40, 40);
    GifImage image(window.contentItem());
    image.setSize(itemSize);
    image.setController(&controller);
    image.setSource(QStringLiteral("three_frames.gif"));
    complete(&image);
    QVERIFY(waitForFetch(&image));
    controller.setValue(value);
    m_scheduler.runUntilIdle();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const QRect inside = pictureRect.isNull() ? QRect(0, 0, 20, 20) : pictureRect;
    QCOMPARE(grabbed.pixel(inside.center()), colour);
    QCOMPARE(grabbed.pixel(inside.right() + 1, inside.bottom() + 1), qRgb(255, 255, 255));
}

void TestGifImage::inViewFollowsWindowAndClipping_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("inView");
    // A 20 x 20 item in a 40 x 40 window, inside a 40 x 20 parent at the top.
    QTest::newRow("inside") << QPointF(10, 0) << true << false << true;
    QTest::newRow("partly inside the clip") << QPointF(10, 10) << true << false << true;
    QTest::newRow("below the clip") << QPointF(10, 25) << true << false << false;
    QTest::newRow("below the clip that does not clip") << QPointF(10, 25) << false << false << true;
    QTest::newRow("below the window") << QPointF(10, 45) << false << false << false;
    QTest::newRow("hidden") << QPointF(10, 0) << true << true << false;
}

// Frame changes out of view ask for no redraw, and the picture's canvas is let go; coming back
// into view (by a move or by scrolling, which shows as a frame of the window) draws the frame
// the controller is on.
void TestGifImage::inViewFollowsWindowAndClipping()
{
    QFETCH(QPointF, position);
    QFETCH(bool, clipped);
    QFETCH(bool, hidden);
    QFETCH(bool, inView);
    GifController2 controller(&m_scheduler);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(40, 40);
    QQuickItem viewport(window.contentItem());
    viewport.setSize(QSizeF(40, 20));
    viewport.setClip(clipped);
    GifImage image;
    image.setParentItem(&viewport);
    image.setSize(QSizeF(20, 20));
    image.setController(&controller);
    image.setSource(QStringLiteral("three_frames.gif"));
    complete(&image);
    QVERIFY(waitForFetch(&image));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(image.holdsPicture());

    QSignalSpy inViewChanges(&image, &GifImage::inViewChanged);
    image.setPosition(position);
    viewport.setVisible(!hidden);
    QCOMPARE(image.isInView(), inView);
    controller.setValue(2); // blue
    m_scheduler.runUntilIdle();
    QCOMPARE(image.currentIndex(), 2);
    QCOMPARE(image.holdsPicture(), inView);

    // Back in view: moved there, or scrolled there by a moving ancestor.
    viewport.setVisible(true);
    viewport.setClip(false);
    image.setPosition(QPointF(10, 10));
    QVERIFY(image.isInView());
    QCOMPARE(inViewChanges.count(), inView ? 0 : 2);
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.pixel(20, 20), qRgb(0, 0, 255));

    // Scrolled out: only the window's next frame tells. Scrolled back, the frame the
    // controller moved to meanwhile is composited again.
    viewport.setY(50);
    QTRY_VERIFY(!image.isInView());
    QVERIFY(!image.holdsPicture());
    controller.setValue(1); // green
    m_scheduler.runUntilIdle();
    QVERIFY(!image.holdsPicture());
    viewport.setY(0);
    QTRY_VERIFY(image.isInView());
    const QImage back = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.pixel(20, 20), qRgb(0, 255, 0));
}

// A card below cards that grow as the page opens: its one-frame GIF asks to be drawn and is
// pushed out of view before the window draws it. Back in view it is drawn, though its frame
// never changes again.
void TestGifImage::aPictureThatLeftTheViewBeforeItWasDrawnIsDrawnOnReturn()
{
    const std::unique_ptr<GifPlayer> player(
        GifFrameSource::makePlayer(freshAsset(QStringLiteral("still.gif")), nullptr, &m_scheduler));
    GifFrameSource *frames = GifFrameSource::of(player.get());
    QVERIFY(frames->status() != GifFrameSource::Pending ||
            QSignalSpy(frames, &GifFrameSource::statusChanged).wait(5000));
    QCOMPARE(frames->status(), GifFrameSource::Succeeded);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(40, 40);
    QQuickItem viewport(window.contentItem());
    viewport.setSize(QSizeF(40, 40));
    viewport.setClip(true);
    QQuickItem pushed(&viewport);
    pushed.setSize(QSizeF(40, 40));
    GifImage image;
    image.setParentItem(&pushed);
    image.setSize(QSizeF(20, 20));
    image.setPosition(QPointF(10, 10));
    complete(&image);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Shown in view, which asks for a redraw, and pushed down before the window draws.
    image.setPlayer(player.get());
    QVERIFY(image.hasPicture());
    pushed.setY(100);
    QTRY_VERIFY(!image.isInView());

    pushed.setY(0);
    QTRY_VERIFY(image.isInView());
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.pixel(20, 20), qRgb(0, 0, 255));
}

void TestGifImage::playersOfOneGifDecodeItOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("decoded");
    // A failure is met once per player: each tries on its own once the first has failed.
    QTest::newRow("decoded") << QStringLiteral("three_frames.gif") << 1 << true;
    QTest::newRow("failed") << QStringLiteral("not_a_gif.gif") << 3 << false;
}

// A document showing one GIF in many places makes a player for each, all fetching at once;
// the GIF is read and decoded once, not once per player.
void TestGifImage::playersOfOneGifDecodeItOnce()
{
    QFETCH(QString, file);
    QFETCH(int, reads);
    QFETCH(bool, decoded);
    const QString asset = freshAsset(file);
    for (int k = 0; !decoded && k < reads; ++k) // each player's failure is logged once
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed to load")));
    std::vector<std::unique_ptr<GifPlayer>> players;
    for (int k = 0; k < 3; ++k)
        players.emplace_back(GifFrameSource::makePlayer(asset, nullptr, &m_scheduler));
    const auto settled = [&players] {
        return std::all_of(players.begin(), players.end(), [](const auto &player) {
            return GifFrameSource::of(player.get())->status() != GifFrameSource::Pending;
        });
    };
    QTRY_VERIFY(settled());
    QCOMPARE(assetReads.loadRelaxed(), reads);
    for (const auto &player : players) {
        QCOMPARE(GifFrameSource::of(player.get())->status(),
                 decoded ? GifFrameSource::Succeeded : GifFrameSource::Failed);
        QCOMPARE(player->cardState()->frameCount(), decoded ? 3 : 1);
    }
}

// Thousands of places of one GIF take its frames a batch per turn of the event loop, so
// that no turn holds up the window for all of them; each still gets every frame.
void TestGifImage::manyPlayersOfOneGifTakeItsFramesOverManyTurns()
{
    const QString asset = freshAsset(QStringLiteral("three_frames.gif"));
    std::vector<std::unique_ptr<GifPlayer>> players;
    for (int k = 0; k < 1000; ++k)
        players.emplace_back(GifFrameSource::makePlayer(asset, nullptr, &m_scheduler));
    const auto succeeded = [&players] {
        return int(std::count_if(players.begin(), players.end(), [](const auto &player) {
            return player->cardState()->frameCount() == 3;
        }));
    };
    // One turn at a time: each call runs one pass of the event loop, waiting for work.
    int turns = 0;
    int most = 0;
    for (int before = 0; before < 1000 && turns < 10'000; ++turns) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        most = std::max(most, succeeded() - before);
        before = succeeded();
    }
    QCOMPARE(succeeded(), 1000);
    QVERIFY2(most <= 100, qPrintable(QString::number(most)));
    QVERIFY(turns >= 10);
}

QTEST_MAIN(TestGifImage)
#include "test_gif_image.moc"
