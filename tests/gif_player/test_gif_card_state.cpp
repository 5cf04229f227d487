#include <QtTest>

#include "gif_card_state.h"
#include "standard_output.h"
#include "virtual_scheduler.h"

using namespace std::chrono_literals;

namespace
{

const char *modeName(GifControllerState mode)
{
    switch (mode) {
    case GifControllerState::stop:
        return "stop";
    case GifControllerState::repeat:
        return "repeat";
    case GifControllerState::toEnd:
        return "toEnd";
    }
    return "?";
}

// A card on virtual time, its standard-output lines captured. "Decoding" is what the GIF
// image does once its frames are stored: hand over the durations (100 ms each), then call
// the completion handler.
struct CardRig {
    VirtualScheduler clock;
    GifCardState card{&clock};
    QByteArrayList output;
    StandardOutput capture{[this](const QByteArray &line) { output << line; }};
    StandardOutput *previousOutput = StandardOutput::setInstance(&capture);
    ~CardRig() { StandardOutput::setInstance(previousOutput); }

    GifController2 *controller() const { return card.controller(); }
    void decode(int frames)
    {
        controller()->frameDuraitons = QList<std::chrono::microseconds>(frames, 100ms);
        card.onFetchCompleted(frames);
    }
};

} // namespace

class TestGifCardState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false")); }

    // Each row is a script run on a fresh card, left to right:
    //   decode:N  the GIF turns out to have N frames of 100 ms
    //   play pause loop prev next  the controls;  speed:V  the drop-down;  range:A-B  the slider
    //   wait:MS  virtual time passes
    // and checks: =N the shown frame number, v=N the controller's position, mode=M its
    // mode, idle no step pending.
    void controls_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("before decoding the number moves within 1..2, play and loop do nothing")
            << "next =2 next =1 prev =2 play loop mode=stop idle v=0";
        QTest::newRow("one frame: next during loading does not outlive decoding")
            << "next =2 decode:1 =1 v=0 mode=repeat wait:250 =1 v=0";
        QTest::newRow("one frame: every control stays on frame 1")
            << "decode:1 next =1 prev =1 play =1 idle loop wait:300 =1 pause idle v=0";
        QTest::newRow("two frames: the loop alternates")
            << "decode:2 wait:100 =2 wait:100 =1 wait:100 =2";
        QTest::newRow("two frames: next and prev wrap and stop the loop")
            << "decode:2 next =2 mode=stop next =1 prev =2 v=1 idle";
        QTest::newRow("three frames: play on the last frame plays the range once")
            << "decode:3 next next =3 play =1 mode=toEnd wait:100 =2 wait:100 =3 idle wait:500 =3";
        QTest::newRow("three frames: play in the middle plays to the end")
            << "decode:3 next =2 play =2 wait:100 =3 mode=stop idle";
        QTest::newRow("three frames: prev on the first frame shows the last")
            << "decode:3 prev =3 v=2 mode=stop";
        QTest::newRow("pause during a loop, then play on from there")
            << "decode:3 wait:150 =2 pause wait:500 =2 mode=stop play wait:100 =3 idle";
        QTest::newRow("paused on the last frame, play starts over")
            << "decode:3 wait:250 =3 pause play =1 wait:200 =3 idle";
        QTest::newRow("half speed keeps the pending frame, doubles the later ones")
            << "decode:3 wait:50 speed:0.5 wait:50 =2 wait:199 =2 wait:1 =3";
        QTest::newRow("double speed keeps the pending frame, halves the later ones")
            << "decode:3 wait:50 speed:2 wait:50 =2 wait:49 =2 wait:1 =3";
        QTest::newRow("play uses the chosen speed")
            << "decode:3 speed:2 pause play wait:50 =2 wait:50 =3 idle";
        QTest::newRow("narrowing during a loop moves the frame, the loop keeps its range")
            << "decode:5 wait:350 =4 range:1-2 =2 v=1 mode=repeat wait:50 =3 wait:200 =5";
        QTest::newRow("play past a narrowed range starts from its first frame")
            << "decode:5 wait:350 range:1-2 wait:50 =3 play =1 wait:500 =2 v=1 idle";
        QTest::newRow("loop after narrowing runs over the new range")
            << "decode:5 pause range:2-3 =2 loop wait:100 =3 wait:100 =2";
        QTest::newRow("paused, dragging an end across the frame drags it along")
            << "decode:5 pause next next next =4 range:1-3 =3 range:1-2 =2 v=1 range:2-5 =2 "
               "range:4-5 =4 v=3 idle";
        QTest::newRow("next and prev wrap at the ends of a narrowed range")
            << "decode:5 pause range:2-4 next next next =2 prev =4";
        QTest::newRow("a single-frame range: play shows it and starts nothing")
            << "decode:5 range:3-3 =3 play =3 v=2 idle";
    }
    void controls()
    {
        QFETCH(QString, script);
        CardRig rig;
        int step = 0;
        for (const QString &token : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ++step;
            const QString argument = token.section(QLatin1Char(':'), 1);
            const QString where = QStringLiteral("at '%1' (token %2)").arg(token).arg(step);
            if (token.startsWith(QLatin1String("decode:"))) {
                rig.decode(argument.toInt());
            } else if (token == QLatin1String("play")) {
                rig.card.play();
            } else if (token == QLatin1String("pause")) {
                rig.card.pause();
            } else if (token == QLatin1String("loop")) {
                rig.card.loop();
            } else if (token == QLatin1String("prev")) {
                rig.card.previousFrame();
            } else if (token == QLatin1String("next")) {
                rig.card.nextFrame();
            } else if (token.startsWith(QLatin1String("speed:"))) {
                rig.card.setSpeedChoice(argument.toDouble());
            } else if (token.startsWith(QLatin1String("range:"))) {
                rig.card.setRange(argument.section(QLatin1Char('-'), 0, 0).toDouble(),
                                  argument.section(QLatin1Char('-'), 1, 1).toDouble());
            } else if (token.startsWith(QLatin1String("wait:"))) {
                rig.clock.advanceBy(std::chrono::milliseconds(argument.toInt()));
            } else if (token.startsWith(QLatin1String("="))) {
                QVERIFY2(
                    rig.card.currentFrame() == token.mid(1).toDouble(),
                    qPrintable(where +
                               QStringLiteral(": shown frame is %1").arg(rig.card.currentFrame())));
            } else if (token.startsWith(QLatin1String("v="))) {
                QVERIFY2(
                    rig.controller()->value() == token.mid(2).toDouble(),
                    qPrintable(where +
                               QStringLiteral(": position is %1").arg(rig.controller()->value())));
            } else if (token.startsWith(QLatin1String("mode="))) {
                QVERIFY2(modeName(rig.controller()->mode()) == token.mid(5),
                         qPrintable(where + QStringLiteral(": mode is ") +
                                    QLatin1String(modeName(rig.controller()->mode()))));
            } else if (token == QLatin1String("idle")) {
                QVERIFY2(!rig.controller()->isStepPending(), qPrintable(where));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown token ") + where));
            }
        }
        // Whatever the controls did, the controller never points past the decoded frames.
        const auto frames = rig.controller()->frameDuraitons.size();
        if (frames > 0)
            QVERIFY(rig.controller()->value() >= 0 && rig.controller()->value() < frames);
    }

    void completionSelectsAllFramesAndLoops()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=true"));
        CardRig rig;
        QSignalSpy rangeChanged(&rig.card, &GifCardState::frameRangeChanged);
        QSignalSpy countChanged(&rig.card, &GifCardState::frameCountChanged);
        QSignalSpy frameChanged(&rig.card, &GifCardState::currentFrameChanged);
        QCOMPARE(rig.card.currentFrameText(), QStringLiteral(" 当前：1 "));
        QCOMPARE(rig.card.speed(), 1.0);

        QTest::ignoreMessage(QtDebugMsg, "gif framecount 3 ");
        rig.decode(3);
        QCOMPARE(rig.card.frameCount(), 3);
        QCOMPARE(rig.card.frameRangeStart(), 1.0);
        QCOMPARE(rig.card.frameRangeEnd(), 3.0);
        QCOMPARE(rig.card.rangeText(), QStringLiteral(" 范围：1~3 "));
        QCOMPARE(rig.controller()->mode(), GifControllerState::repeat);
        QCOMPARE(rig.controller()->endFrame(), 2.0);
        QCOMPARE(rangeChanged.count(), 1);
        QCOMPARE(countChanged.count(), 1);
        QCOMPARE(frameChanged.count(), 0);

        rig.clock.advanceBy(100ms);
        QCOMPARE(frameChanged.count(), 1);
        QCOMPARE(rig.card.currentFrameText(), QStringLiteral(" 当前：2 "));
    }

    // Out of view a playing card keeps counting frames but announces no new text, so its box
    // makes the window draw nothing; back in view, or paused, the text catches up once.
    void frameTextAnnouncedOnlyInView()
    {
        CardRig rig;
        QTest::ignoreMessage(QtDebugMsg, "gif framecount 4 ");
        rig.decode(4);
        QSignalSpy textChanged(&rig.card, &GifCardState::currentFrameTextChanged);
        QSignalSpy frameChanged(&rig.card, &GifCardState::currentFrameChanged);
        rig.card.setInView(false);

        rig.clock.advanceBy(300ms);
        QCOMPARE(frameChanged.count(), 3); // the controller still steps, the state follows
        QCOMPARE(rig.card.currentFrame(), 4.0);
        QCOMPARE(textChanged.count(), 0);

        rig.card.setInView(true);
        QCOMPARE(textChanged.count(), 1);
        QCOMPARE(rig.card.currentFrameText(), QStringLiteral(" 当前：4 "));
        rig.card.setInView(false);
        rig.card.setInView(true);
        QCOMPARE(textChanged.count(), 1); // nothing changed meanwhile

        rig.clock.advanceBy(100ms);
        QCOMPARE(textChanged.count(), 2);
        QCOMPARE(rig.card.currentFrameText(), QStringLiteral(" 当前：1 "));

        // A screen reader reads a card out of view too: once it stands still its text is
        // the frame it stands on, and each step the learner takes there is told.
        rig.card.setInView(false);
        rig.clock.advanceBy(100ms);
        QCOMPARE(textChanged.count(), 2);
        rig.card.pause();
        QCOMPARE(textChanged.count(), 3);
        rig.card.nextFrame();
        QCOMPARE(textChanged.count(), 4);
        QCOMPARE(rig.card.currentFrameText(), QStringLiteral(" 当前：3 "));
    }

    void controlsWriteTheirLines()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=true"));
        CardRig rig;
        QTest::ignoreMessage(QtDebugMsg, "gif framecount 3 ");
        rig.decode(3);
        rig.card.nextFrame();
        QCOMPARE(rig.output, QByteArrayList{"set controller.value done"});
        rig.clock.runUntilIdle();
        QCOMPARE(rig.output, (QByteArrayList{"set controller.value done", "done call listeners"}));

        QTest::ignoreMessage(QtDebugMsg, "2.0-(1.0, 3.0)");
        rig.card.play();
    }

    // The card takes back exactly its own listener, stops its controller, and from then on
    // changes nothing and starts nothing.
    void removedCardLeavesNothingRunning()
    {
        CardRig rig;
        int imageCalls = 0;
        rig.controller()->addListener({&imageCalls, "_listener", [&imageCalls] { ++imageCalls; }});
        rig.decode(5);
        rig.clock.advanceBy(250ms);
        QCOMPARE(rig.card.currentFrame(), 3.0);

        QSignalSpy attachedChanged(&rig.card, &GifCardState::attachedChanged);
        rig.card.detach();
        QCOMPARE(attachedChanged.count(), 1);
        QCOMPARE(rig.controller()->listenerCount(), 1);
        QCOMPARE(rig.clock.pendingCount(), 0);

        rig.card.nextFrame();
        rig.card.setRange(1, 2);
        rig.card.setSpeedChoice(2);
        rig.card.play();
        rig.card.loop();
        rig.card.onFetchCompleted(7);
        rig.clock.advanceBy(1s);
        QCOMPARE(rig.card.currentFrame(), 3.0);
        QCOMPARE(rig.card.frameCount(), 5);
        QCOMPARE(rig.card.speed(), 1.0);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    void destroyedCardLeavesNoTimer()
    {
        VirtualScheduler clock;
        auto *card = new GifCardState(&clock);
        card->controller()->frameDuraitons = {100ms, 100ms};
        card->onFetchCompleted(2);
        QVERIFY(card->controller()->isStepPending());
        QPointer<GifController2> controller = card->controller();
        delete card;
        QCOMPARE(clock.pendingCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!controller);
    }
};

QTEST_GUILESS_MAIN(TestGifCardState)
#include "test_gif_card_state.moc"
