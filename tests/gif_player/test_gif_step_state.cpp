// The step keys and draw-along on a GIF card's state, in virtual time.
#include <QtTest>

#include "gif_card_state.h"
#include "gif_step_state.h"
#include "standard_output.h"
#include "virtual_scheduler.h"

using namespace std::chrono_literals;

namespace
{

// A card on virtual time with frames of 100 ms, and the steps of its GIF.
struct StepRig {
    VirtualScheduler clock;
    GifCardState card{&clock};
    GifStepState steps;
    StandardOutput quiet{[](const QByteArray &) {}};
    StandardOutput *previousOutput = StandardOutput::setInstance(&quiet);
    ~StepRig() { StandardOutput::setInstance(previousOutput); }

    void decode(int frames)
    {
        card.controller()->frameDuraitons = QList<std::chrono::microseconds>(frames, 100ms);
        card.onFetchCompleted(frames);
    }
};

// "1-3,4-6" as steps of frames 1..3 and 4..6 (1-based, as the script counts frames).
GifSteps parseSteps(const QString &text)
{
    GifSteps steps;
    for (const QString &range : text.split(u',')) {
        const QStringList ends = range.split(u'-');
        steps.append({ends.at(0).toInt() - 1, ends.at(1).toInt() - 1,
                      QStringLiteral("s%1").arg(steps.size() + 1)});
    }
    return steps;
}

const char *runName(GifCardState::RunState state)
{
    switch (state) {
    case GifCardState::Paused:
        return "paused";
    case GifCardState::Looping:
        return "looping";
    case GifCardState::PlayingOnce:
        return "once";
    }
    return "?";
}

} // namespace

class TestGifStepState : public QObject
{
    Q_OBJECT

private:
    // Runs a script on a fresh rig; the first failed check is returned, empty when all held.
    //   steps:A-B,C-D  the GIF's steps;  decode:N  it turns out to have N frames
    //   next prev loop play draw space  the step keys and Space;  pause  the card's pause
    //   frame:N  the card goes to frame N;  range:A-B  the range slider;  wait:MS  time passes
    // checks: =N frame shown, step=K current step (1-based, 0 for none), range=A-B,
    //   run=paused|looping|once, on / off draw-along, waiting / going, say:text (- for none).
    static QString runScript(const QString &script)
    {
        StepRig rig;
        rig.steps.setCardState(&rig.card);
        for (const QString &token : script.split(u' ', Qt::SkipEmptyParts)) {
            const QString arg = token.section(u':', 1);
            GifCardState &card = rig.card;
            GifStepState &steps = rig.steps;
            QString got;
            QString wanted;
            if (token.startsWith(u"steps:")) {
                steps.setSteps(parseSteps(arg));
            } else if (token.startsWith(u"decode:")) {
                rig.decode(arg.toInt());
            } else if (token == u"next") {
                steps.nextStep();
            } else if (token == u"prev") {
                steps.previousStep();
            } else if (token == u"loop") {
                steps.loopStep();
            } else if (token == u"play") {
                steps.playStepOnce();
            } else if (token == u"draw") {
                steps.toggleDrawAlong();
            } else if (token == u"space") {
                if (!steps.continueDrawAlong())
                    card.togglePlayPause();
            } else if (token == u"pause") {
                card.pause();
            } else if (token.startsWith(u"frame:")) {
                card.goToFrame(arg.toInt());
            } else if (token.startsWith(u"range:")) {
                card.setRange(arg.section(u'-', 0, 0).toDouble(), arg.section(u'-', 1).toDouble());
            } else if (token.startsWith(u"wait:")) {
                rig.clock.advanceBy(std::chrono::milliseconds(arg.toInt()));
            } else if (token.startsWith(u'=')) {
                got = QString::number(card.currentFrame());
                wanted = token.mid(1);
            } else if (token.startsWith(u"step=")) {
                got = QString::number(steps.currentStep() + 1);
                wanted = token.mid(5);
            } else if (token.startsWith(u"range=")) {
                got = QStringLiteral("%1-%2").arg(card.frameRangeStart()).arg(card.frameRangeEnd());
                wanted = token.mid(6);
            } else if (token.startsWith(u"run=")) {
                got = QLatin1String(runName(card.runState()));
                wanted = token.mid(4);
            } else if (token == u"on" || token == u"off") {
                got = steps.drawAlong() ? u"on"_qs : u"off"_qs;
                wanted = token;
            } else if (token == u"waiting" || token == u"going") {
                got = steps.isWaiting() ? u"waiting"_qs : u"going"_qs;
                wanted = token;
            } else if (token.startsWith(u"say:")) {
                got = steps.drawAlongText();
                // Spaces of the words are written as underscores in a script.
                wanted = arg == u"-" ? QString() : QString(arg).replace(u'_', u' ');
            } else {
                return u"unknown token "_qs + token;
            }
            if (got != wanted)
                return QStringLiteral("at '%1': got '%2'").arg(token, got);
        }
        return {};
    }

private Q_SLOTS:
    void stepKeys_data()
    {
        QTest::addColumn<QString>("script");
        const QString gif = u"steps:1-3,4-6,7-10 decode:10 "_qs;
        QTest::newRow("the step follows the frame on screen")
            << gif + "step=1 frame:3 step=1 frame:4 step=2 frame:10 step=3";
        QTest::newRow("next twice shows the third step's first frame")
            << gif + "frame:2 next =4 step=2 run=paused next =7 step=3";
        QTest::newRow("next on the last step stays where it is")
            << gif + "frame:8 next =8 run=paused";
        QTest::newRow("prev inside a step goes to its start") << gif + "frame:6 prev =4 run=paused";
        QTest::newRow("prev at a step's start goes to the step before") << gif + "frame:4 prev =1";
        QTest::newRow("prev on the first frame stays there") << gif + "frame:1 prev =1";
        QTest::newRow("next out of a narrower range widens it to the step's start")
            << gif + "range:2-3 frame:2 next =4 range=2-4";
        QTest::newRow("next inside a range wider than a step keeps the range")
            << gif + "range:1-8 frame:2 next =4 range=1-8 next =7 range=1-8";
        QTest::newRow("loop makes the step the range and loops it at once")
            << gif + "frame:5 loop range=4-6 run=looping =5 wait:100 =6 wait:100 =4 "
                     "wait:100 =5 wait:200 =4";
        QTest::newRow("a looped step moves on with next, looping there")
            << gif + "frame:5 loop next =7 range=7-10 run=looping wait:400 =7";
        QTest::newRow("a looped step moves back with prev at its start")
            << gif + "frame:4 loop prev =1 range=1-3 run=looping";
        QTest::newRow("play plays the step once from its first frame")
            << gif + "frame:6 play =4 range=4-6 run=once wait:100 =5 wait:100 =6 run=paused "
                     "wait:500 =6";
        QTest::newRow("a step of one frame plays as that frame")
            << u"steps:1-2,3-3,4-5 decode:5 frame:3 play =3 run=paused loop =3"_qs;
        QTest::newRow("without steps the keys do nothing")
            << u"decode:5 frame:2 next =2 prev =2 loop range=1-5 step=0 draw off"_qs;
        QTest::newRow("steps before decoding: keys wait for the frames")
            << u"steps:1-2,3-5 next =1 range=1-2 loop draw off step=1 decode:5 next =3"_qs;
    }

    void stepKeys()
    {
        QFETCH(QString, script);
        const QString failure = runScript(script);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Where draw-along stops: at the end of every step, until Space; the last step ends it.
    void drawAlongStops_data()
    {
        QTest::addColumn<QString>("script");
        const QString gif = u"steps:1-3,4-6,7-10 decode:10 "_qs;
        QTest::newRow("plays step 1 from its start and waits at its end")
            << gif + "frame:5 draw on =1 range=1-3 run=once going wait:100 =2 wait:100 =3 "
                     "waiting say:第_1_步完成，按空格继续 wait:1000 =3 waiting";
        QTest::newRow("space goes on with the next step, which waits at its end")
            << gif + "draw wait:200 space going =4 range=4-6 run=once say:- wait:200 =6 "
                     "waiting say:第_2_步完成，按空格继续";
        QTest::newRow("the last step ends the run and gives the range back")
            << gif + "range:2-9 draw wait:200 space wait:200 space =7 wait:300 =10 off going "
                     "say:全部_3_步完成 range=2-10 run=paused";
        QTest::newRow("the end's words go once the learner moves on")
            << gif + "draw wait:200 space wait:200 space wait:300 say:全部_3_步完成 frame:2 say:-";
        QTest::newRow("space while a step plays pauses it, and again plays on to its end")
            << gif + "draw wait:100 =2 space run=paused going wait:500 =2 space wait:100 =3 "
                     "waiting";
        QTest::newRow("next during draw-along plays the next step")
            << gif + "draw wait:100 next =4 run=once range=4-6 wait:200 waiting "
                     "say:第_2_步完成，按空格继续";
        QTest::newRow("a step of one frame is done as soon as it shows")
            << u"steps:1-2,3-3,4-5 decode:5 draw wait:100 space =3 waiting "
               "say:第_2_步完成，按空格继续 space =4 wait:100 =5 off"_qs;
        QTest::newRow("draw-along off again gives the range back and stops")
            << gif + "range:1-8 draw wait:100 draw off run=paused range=1-8 say:-";
        QTest::newRow("looping a step leaves draw-along")
            << gif + "draw wait:200 loop off run=looping range=1-3";
        QTest::newRow("space with nothing to continue plays or pauses")
            << gif + "space run=paused space run=once";
    }

    void drawAlongStops()
    {
        QFETCH(QString, script);
        const QString failure = runScript(script);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The step list as the view reads it, and one change signal when the steps change.
    void stepListIsWhatTheViewReads()
    {
        StepRig rig;
        rig.steps.setCardState(&rig.card);
        rig.decode(6);
        QSignalSpy changed(&rig.steps, &GifStepState::stepsChanged);
        const GifSteps steps{{0, 1, u"画线"_qs}, {2, 5, u"画圆"_qs}};
        rig.steps.setSteps(steps);
        rig.steps.setSteps(steps);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.steps.stepCount(), 2);
        const QVariantMap second = rig.steps.stepList().at(1).toMap();
        QCOMPARE(second.value(u"number"_qs).toInt(), 2);
        QCOMPARE(second.value(u"caption"_qs).toString(), u"画圆"_qs);
        QCOMPARE(second.value(u"firstFrame"_qs).toInt(), 3);
        QCOMPARE(second.value(u"lastFrame"_qs).toInt(), 6);
        rig.card.goToFrame(4);
        QCOMPARE(rig.steps.currentCaption(), u"画圆"_qs);
        QCOMPARE(rig.steps.currentLabel(), u"第 2 / 2 步"_qs);
    }
};

QTEST_GUILESS_MAIN(TestGifStepState)
#include "test_gif_step_state.moc"
