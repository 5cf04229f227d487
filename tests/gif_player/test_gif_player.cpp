#include <QTest>

#include "gif_keys.h"
#include "gif_player.h"
#include "standard_output.h"
#include "virtual_scheduler.h"

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(GifKeys::Action)
Q_DECLARE_METATYPE(GifCardState::RunState)

// What each key's action does to a GIF's player, the one place the card and the study view
// turn a key into a change of the GIF.
class TestGifPlayer : public QObject
{
    Q_OBJECT

    StandardOutput m_quiet{[](const QByteArray &) {}};

private Q_SLOTS:
    void initTestCase() { StandardOutput::setInstance(&m_quiet); }
    void cleanupTestCase() { StandardOutput::setInstance(nullptr); }

    // From a GIF of 10 frames looping its range 3 ~ 7 (or paused) on frame 5.
    void everyActionHasItsOwnEffect_data()
    {
        QTest::addColumn<GifKeys::Action>("action");
        QTest::addColumn<bool>("looping");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<double>("frame");
        QTest::addColumn<double>("rangeStart");
        QTest::addColumn<double>("rangeEnd");
        QTest::addColumn<GifCardState::RunState>("run");
        QTest::addColumn<double>("speed");
        using A = GifKeys::Action;
        using R = GifCardState::RunState;
        QTest::newRow("play/pause while looping pauses")
            << A::PlayPause << true << true << 5.0 << 3.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("play/pause while paused plays once")
            << A::PlayPause << false << true << 5.0 << 3.0 << 7.0 << R::PlayingOnce << 1.0;
        QTest::newRow("previous steps back and stops")
            << A::Previous << true << true << 4.0 << 3.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("next steps on and stops")
            << A::Next << true << true << 6.0 << 3.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("range first")
            << A::RangeFirst << true << true << 3.0 << 3.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("range last")
            << A::RangeLast << true << true << 7.0 << 3.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("loop while paused loops")
            << A::Loop << false << true << 5.0 << 3.0 << 7.0 << R::Looping << 1.0;
        QTest::newRow("range starts here")
            << A::RangeStartHere << false << true << 5.0 << 5.0 << 7.0 << R::Paused << 1.0;
        QTest::newRow("range ends here")
            << A::RangeEndHere << false << true << 5.0 << 3.0 << 5.0 << R::Paused << 1.0;
        QTest::newRow("slower") << A::Slower << true << true << 5.0 << 3.0 << 7.0 << R::Looping
                                << 0.75;
        QTest::newRow("faster") << A::Faster << false << true << 5.0 << 3.0 << 7.0 << R::Paused
                                << 1.5;
        // The view's own actions, and no action, leave the GIF as it is.
        for (const A action :
             {A::None, A::OpenStudy, A::ZoomIn, A::ZoomOut, A::ZoomFit, A::ZoomOneToOne,
              A::OnionSkin, A::StartFrameEntry, A::Copy, A::Save}) {
            QTest::addRow("%s is the view's", QMetaEnum::fromType<A>().valueToKey(action))
                << action << true << false << 5.0 << 3.0 << 7.0 << R::Looping << 1.0;
        }
    }
    void everyActionHasItsOwnEffect()
    {
        QFETCH(GifKeys::Action, action);
        QFETCH(bool, looping);
        QFETCH(bool, handled);
        VirtualScheduler clock;
        GifPlayer player(QStringLiteral("a.gif"), &clock);
        player.framesAvailable(QList<std::chrono::microseconds>(10, 100ms));
        GifCardState *card = player.cardState();
        card->pause();
        card->setRange(3, 7);
        card->goToFrame(5);
        if (looping)
            card->loop();
        clock.runUntilIdle(); // the listener passes the positions queued

        QCOMPARE(player.perform(int(action)), handled);
        clock.runUntilIdle();
        QTEST(card->currentFrame(), "frame");
        QTEST(card->frameRangeStart(), "rangeStart");
        QTEST(card->frameRangeEnd(), "rangeEnd");
        QTEST(card->runState(), "run");
        QTEST(card->speed(), "speed");
        QCOMPARE(card->controller()->speedfactor, 1 / card->speed());
    }
};

QTEST_GUILESS_MAIN(TestGifPlayer)
#include "test_gif_player.moc"
