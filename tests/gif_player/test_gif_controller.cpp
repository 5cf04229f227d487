#include <QtTest>

#include "gif_controller.h"
#include "standard_output.h"
#include "virtual_scheduler.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

Q_DECLARE_METATYPE(GifControllerState)

namespace
{

QList<std::chrono::microseconds> durations(const QList<int> &milliseconds)
{
    QList<std::chrono::microseconds> list;
    for (int ms : milliseconds)
        list << Ms(ms);
    return list;
}

// A controller on virtual time with one probe listener that records "time=value" for
// every call, and the standard-output lines written meanwhile.
struct Rig {
    VirtualScheduler clock;
    GifController2 controller{&clock};
    QStringList seen;
    QByteArrayList output;
    StandardOutput capture{[this](const QByteArray &line) { output << line; }};
    StandardOutput *previousOutput = StandardOutput::setInstance(&capture);

    explicit Rig(const QList<int> &frameMs = {})
    {
        controller.frameDuraitons = durations(frameMs);
        controller.addListener(probe("probe"));
    }
    ~Rig() { StandardOutput::setInstance(previousOutput); }

    GifListener probe(const QByteArray &name, std::function<void()> also = {})
    {
        return {this, name, [this, name, also] {
                    seen << QStringLiteral("%1=%2").arg(elapsedMs()).arg(controller.value());
                    if (also)
                        also();
                }};
    }
    qint64 elapsedMs() const { return std::chrono::duration_cast<Ms>(clock.now()).count(); }
    void advanceMs(int ms) { clock.advanceBy(Ms(ms)); }
};

// Counts the timer events delivered to the timers a scheduler owns.
struct TimerEventCount : QObject {
    explicit TimerEventCount(QObject *scheduler) : m_scheduler(scheduler)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && receiver->parent() == m_scheduler)
            ++count;
        return false;
    }
    int count = 0;

private:
    QObject *m_scheduler;
};

} // namespace

class TestGifController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newControllerStandsStill()
    {
        Rig rig;
        GifController2 controller(&rig.clock);
        QCOMPARE(controller.value(), 0.0);
        QCOMPARE(controller.startFrame(), 0.0);
        QCOMPARE(controller.endFrame(), 0.0);
        QCOMPARE(controller.speedfactor, 1.0);
        QCOMPARE(controller.mode(), GifControllerState::stop);
        QVERIFY(controller.frameDuraitons.isEmpty());
        QCOMPARE(controller.listenerCount(), 0);
        QVERIFY(!controller.isStepPending());
    }

    void nearestRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.5") << 2.5 << 3.0;
        QTest::newRow("-2.5") << -2.5 << -3.0;
        QTest::newRow("7.5") << 7.5 << 8.0;
        QTest::newRow("-0.4") << -0.4 << 0.0;
        QTest::newRow("2.49") << 2.49 << 2.0;
    }
    void nearestRoundsHalvesAwayFromZero()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(GifController2::nearest(x), expected);
    }

    // Each row starts a run and lists what the listener saw ("ms=value") up to a horizon.
    void runs_data()
    {
        QTest::addColumn<QList<int>>("frameMs");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<double>>("arguments");
        QTest::addColumn<int>("horizonMs");
        QTest::addColumn<double>("startFrame");
        QTest::addColumn<double>("endFrame");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<GifControllerState>("modeAfter");

        const QList<int> fourFrames{100, 200, 300, 400};
        const QList<int> tenFrames(10, 100);
        QList<int> numbered;
        for (int i = 1; i <= 10; ++i)
            numbered << i * 10;

        QTest::newRow("animateTo at double speed stops on its target")
            << fourFrames << 0.0 << "animateTo" << QList<double>{3, 2} << 1000 << 0.0 << 3.0
            << QStringList{"50=1", "150=2", "300=3"} << GifControllerState::stop;
        QTest::newRow("repeat waits the range's first frame, then wraps")
            << fourFrames << 2.0 << "repeat" << QList<double>{0, 3, 1} << 600 << 0.0 << 3.0
            << QStringList{"100=3", "500=0", "600=1"} << GifControllerState::repeat;
        QTest::newRow("repeat limits max to the last frame")
            << tenFrames << 8.0 << "repeat" << QList<double>{0, 99, 1} << 300 << 0.0 << 9.0
            << QStringList{"100=9", "200=0", "300=1"} << GifControllerState::repeat;
        QTest::newRow("repeat from -0.4 waits frame 0")
            << numbered << 0.0 << "repeat" << QList<double>{-0.4, 5, 1} << 10 << 0.0 << 5.0
            << QStringList{"10=1"} << GifControllerState::repeat;
        QTest::newRow("repeat rounds halves away from zero and waits frame 3")
            << numbered << 0.0 << "repeat" << QList<double>{2.5, 7.5, 1} << 50 << 3.0 << 8.0
            << QStringList{"40=1"} << GifControllerState::repeat;
        QTest::newRow("repeat with min above max holds at min")
            << numbered << 3.0 << "repeat" << QList<double>{5, 3, 1} << 200 << 5.0 << 3.0
            << QStringList{"60=5", "120=5", "180=5"} << GifControllerState::repeat;
        QTest::newRow("repeat from 7 over 0..9 carries on from there")
            << tenFrames << 7.0 << "repeat" << QList<double>{0, 9, 1} << 400 << 0.0 << 9.0
            << QStringList{"100=8", "200=9", "300=0", "400=1"} << GifControllerState::repeat;
        QTest::newRow("one-frame loop shows frame 0 every duration")
            << QList<int>{70} << 0.0 << "repeat" << QList<double>{0, 0, 1} << 140 << 0.0 << 0.0
            << QStringList{"70=0", "140=0"} << GifControllerState::repeat;
        QTest::newRow("animateTo beyond the last frame stops on it")
            << fourFrames << 1.0 << "animateTo" << QList<double>{10, 1} << 2000 << 0.0 << 3.0
            << QStringList{"200=2", "500=3"} << GifControllerState::stop;
        QTest::newRow("animateTo below the position makes one step")
            << tenFrames << 5.0 << "animateTo" << QList<double>{3, 1} << 2000 << 0.0 << 3.0
            << QStringList{"100=6"} << GifControllerState::stop;
        QTest::newRow("half speed doubles every wait")
            << fourFrames << 0.0 << "animateTo" << QList<double>{2, 0.5} << 1000 << 0.0 << 2.0
            << QStringList{"200=1", "600=2"} << GifControllerState::stop;
    }
    void runs()
    {
        QFETCH(QList<int>, frameMs);
        QFETCH(double, position);
        QFETCH(QString, operation);
        QFETCH(QList<double>, arguments);
        QFETCH(int, horizonMs);

        Rig rig(frameMs);
        rig.controller.setValue(position);
        rig.clock.runUntilIdle();
        rig.seen.clear();

        const GifRunResult result =
            operation == QLatin1String("repeat")
                ? rig.controller.repeat(arguments[0], arguments[1], arguments[2])
                : rig.controller.animateTo(arguments[0], arguments[1]);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(rig.controller.speedfactor, 1 / arguments.last());
        QCOMPARE(rig.seen, QStringList{}); // starting a run calls nobody
        rig.advanceMs(horizonMs);

        QTEST(rig.seen, "seen");
        QTEST(rig.controller.startFrame(), "startFrame");
        QTEST(rig.controller.endFrame(), "endFrame");
        QTEST(rig.controller.mode(), "modeAfter");
        QCOMPARE(rig.controller.isStepPending(), rig.controller.mode() != GifControllerState::stop);
    }

    // A lookup outside the durations fails the start and arms nothing; what was set before
    // the lookup stays set.
    void outOfRangeStartArmsNothing_data()
    {
        QTest::addColumn<int>("frameCount");
        QTest::addColumn<double>("position");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<GifControllerState>("mode");
        QTest::addColumn<double>("endFrame");
        QTest::newRow("repeat from a min rounding below 0")
            << 10 << 0.0 << "repeat(-3, 5, 2)" << GifControllerState::repeat << 5.0;
        QTest::newRow("repeat before decoding")
            << 0 << 0.0 << "repeat(-3, 5, 2)" << GifControllerState::repeat << -1.0;
        QTest::newRow("animateTo before decoding")
            << 0 << 0.0 << "animateTo(3, 2)" << GifControllerState::toEnd << -1.0;
        QTest::newRow("animateTo from past the last frame")
            << 4 << 4.0 << "animateTo(3, 2)" << GifControllerState::toEnd << 3.0;
    }
    void outOfRangeStartArmsNothing()
    {
        QFETCH(int, frameCount);
        QFETCH(double, position);
        QFETCH(QString, operation);

        Rig rig(QList<int>(frameCount, 100));
        rig.controller.setValue(position);
        rig.clock.runUntilIdle();
        const GifRunResult result = operation.startsWith(QLatin1String("repeat"))
                                        ? rig.controller.repeat(-3, 5, 2)
                                        : rig.controller.animateTo(3, 2);

        QVERIFY(!result.ok());
        QVERIFY(result.error.contains(QLatin1String("out of range")));
        QTEST(rig.controller.mode(), "mode");
        QTEST(rig.controller.endFrame(), "endFrame");
        QCOMPARE(rig.controller.speedfactor, 0.5);
        QCOMPARE(rig.clock.pendingCount(), 0);
        QCOMPARE(rig.controller.value(), position);
    }

    void stepOutsideTheFramesIsReportedAndEndsTheRun()
    {
        Rig rig({100, 100, 100});
        QVERIFY(rig.controller.animateTo(2, 1).ok());
        rig.controller.setValue(-5); // the next step looks up frame -4
        rig.clock.runUntilIdle();
        rig.seen.clear();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unhandled error: frame -4 is out"));
        rig.advanceMs(1000);
        QCOMPARE(rig.controller.value(), -4.0);
        QCOMPARE(rig.seen, QStringList{});
        QVERIFY(!rig.controller.isStepPending());
    }

    void speedChangeAppliesFromTheNextStep()
    {
        Rig rig({100, 100, 100, 100});
        QVERIFY(rig.controller.repeat(0, 3, 1).ok());
        rig.advanceMs(50);
        rig.controller.speedfactor = 2;
        rig.advanceMs(450);
        QCOMPARE(rig.seen, (QStringList{"100=1", "300=2", "500=3"}));
    }

    // A value write queues a pass: listeners run on a later turn, then the line is written.
    void valueWriteNotifiesLater()
    {
        Rig rig({100, 100});
        QVERIFY(rig.controller.repeat(0, 1, 1).ok());
        rig.controller.stop();
        rig.controller.setValue(1);
        QCOMPARE(rig.controller.value(), 1.0);
        QCOMPARE(rig.seen, QStringList{});

        rig.clock.runUntilIdle();
        QCOMPARE(rig.seen, QStringList{"0=1"});
        QCOMPARE(rig.output, QByteArrayList{"done call listeners"});
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    void eachNotifyMakesItsOwnPassOverTheListenersOfThatMoment()
    {
        Rig rig;
        rig.controller.notifyListener();
        rig.controller.notifyListener();
        rig.controller.addListener(rig.probe("late"));
        rig.clock.runUntilIdle();
        QCOMPARE(rig.seen, (QStringList{"0=0", "0=0", "0=0", "0=0"}));
        QCOMPARE(rig.output, (QByteArrayList{"done call listeners", "done call listeners"}));
    }

    void listenerStoppingDuringAStepCancelsTheArmedStep()
    {
        Rig rig({100, 100, 100});
        rig.controller.addListener(rig.probe("stopper", [&rig] { rig.controller.stop(); }));
        rig.controller.addListener(rig.probe("after"));
        QVERIFY(rig.controller.repeat(0, 2, 1).ok());
        rig.advanceMs(1000);
        QCOMPARE(rig.seen, (QStringList{"100=1", "100=1", "100=1"}));
        QCOMPARE(rig.controller.mode(), GifControllerState::stop);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    // A pass ends at a listener that fails or changes the listener list; the failure is
    // reported and the controller carries on.
    void failingPassIsReportedAndSurvived_data()
    {
        QTest::addColumn<bool>("duringStep");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("warning");
        QTest::newRow("removal during a step") << true << false << "concurrent modification";
        QTest::newRow("removal during a queued pass")
            << false << false << "concurrent modification";
        QTest::newRow("failure during a step") << true << true << "listener failed: broken";
        QTest::newRow("failure during a queued pass") << false << true << "listener failed: broken";
    }
    void failingPassIsReportedAndSurvived()
    {
        QFETCH(bool, duringStep);
        QFETCH(bool, throws);
        QFETCH(QString, warning);

        Rig rig({100, 100, 100});
        const GifListener faulty = rig.probe("faulty", [&rig, throws] {
            if (throws)
                throw std::runtime_error("broken");
            rig.controller.removeListener({&rig, "faulty", {}});
        });
        rig.controller.addListener(faulty);
        rig.controller.addListener(rig.probe("after"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Unhandled error: .*" + warning));
        if (duringStep) {
            QVERIFY(rig.controller.repeat(0, 2, 1).ok());
            rig.advanceMs(100);
            QVERIFY(rig.controller.isStepPending()); // the step armed before the pass runs
        } else {
            rig.controller.notifyListener();
            rig.clock.runUntilIdle();
        }
        QCOMPARE(rig.seen.size(), 2); // the probe and the faulty one, not "after"
        QCOMPARE(rig.output, QByteArrayList{});

        rig.controller.addListener(faulty);
        rig.controller.removeListener(faulty);
        rig.seen.clear();
        rig.controller.notifyListener();
        rig.clock.runUntilIdle();
        QCOMPARE(rig.seen.size(), 2);
        QCOMPARE(rig.output, QByteArrayList{"done call listeners"});
    }

    void listenerIdentityIsOwnerAndOperation()
    {
        Rig rig;
        int other = 0;
        const auto calls = [](int *counter) { return [counter] { ++*counter; }; };
        int first = 0;
        rig.controller.addListener({&other, "_listener", calls(&first)});
        rig.controller.addListener({&other, "_listener", calls(&first)}); // a fresh callback
        QCOMPARE(rig.controller.listenerCount(), 2);
        rig.controller.addListener({&other, "anotherOperation", {}});
        QCOMPARE(rig.controller.listenerCount(), 3);

        rig.controller.removeListener({&first, "_listener", {}}); // never registered
        QCOMPARE(rig.controller.listenerCount(), 3);
        rig.controller.removeListener({&other, "_listener", calls(&first)});
        QCOMPARE(rig.controller.listenerCount(), 2);
        rig.controller.notifyListener();
        rig.clock.runUntilIdle();
        QCOMPARE(first, 0);
    }

    // Steps follow the run's ideal timeline: a late step shortens the next wait.
    void lateTimerDoesNotDelayLaterFrames()
    {
        Rig rig(QList<int>(10, 100));
        QVERIFY(rig.controller.repeat(0, 9, 1).ok());
        rig.advanceMs(190);
        rig.clock.stall(Ms(40)); // the step due at 200 runs at 230
        rig.clock.runUntilIdle();
        rig.advanceMs(170);
        QCOMPARE(rig.seen, (QStringList{"100=1", "230=2", "300=3", "400=4"}));
    }

    void longSuspensionRestartsTheTimelineWithoutABurst()
    {
        Rig rig(QList<int>(10, 100));
        QVERIFY(rig.controller.repeat(0, 9, 1).ok());
        rig.advanceMs(100);
        rig.clock.stall(std::chrono::seconds(10));
        rig.clock.runUntilIdle();
        rig.advanceMs(100);
        QCOMPARE(rig.seen, (QStringList{"100=1", "10100=2", "10200=3"}));
    }

    void zeroLengthFrameStepsOnTheNextTurn()
    {
        Rig rig({0});
        QVERIFY(rig.controller.repeat(0, 0, 1).ok());
        QCOMPARE(rig.clock.nextDue(), 0us);
        rig.controller.stop();
    }

    void destroyedControllerLeavesNoTask()
    {
        VirtualScheduler clock;
        {
            GifController2 controller(&clock);
            controller.frameDuraitons = durations({100});
            QVERIFY(controller.repeat(0, 0, 1).ok());
            controller.notifyListener();
        }
        QCOMPARE(clock.pendingCount(), 1); // the queued pass, which finds nothing to call
        clock.advanceBy(1s);
        QCOMPARE(clock.pendingCount(), 0);
    }

    void preciseTimersRunInOrderAndHonourCancel()
    {
        PreciseTimerScheduler scheduler;
        QStringList ran;
        scheduler.scheduleAfter(2ms, [&ran] { ran << "late"; });
        ScheduledTask cancelled = scheduler.scheduleAfter(1ms, [&ran] { ran << "cancelled"; });
        scheduler.post([&ran] { ran << "first"; });
        scheduler.post([&ran] { ran << "second"; });
        cancelled.cancel();
        QVERIFY(!cancelled.isPending());
        QTRY_COMPARE(ran, (QStringList{"first", "second", "late"}));
    }

    // Twelve GIFs on a page whose steps fall due within one grid step: one timer event runs
    // them all, in order of due time, so the window changes once for all of them.
    void preciseTimersDueTogetherRunInOneEvent()
    {
        PreciseTimerScheduler scheduler;
        using Clock = FrameScheduler::Clock;
        const Clock grid = PreciseTimerScheduler::grid;
        const Clock base = (scheduler.now() / grid + 2) * grid;
        QStringList ran;
        for (int k = 12; k >= 1; --k)
            scheduler.scheduleAt(base + k * (grid / 12), [&ran, k] { ran << QString::number(k); });
        ScheduledTask cancelled = scheduler.scheduleAt(base + grid / 2, [&ran] { ran << "x"; });
        // One step cancelled on its own grid point leaves nothing armed there.
        ScheduledTask alone = scheduler.scheduleAt(base + 5 * grid, [&ran] { ran << "alone"; });
        QCOMPARE(scheduler.armedPoints(), 2);
        alone.cancel();
        cancelled.cancel();
        QCOMPARE(scheduler.armedPoints(), 1);

        TimerEventCount timerEvents(&scheduler);
        QTRY_COMPARE(ran.size(), 12);
        QCOMPARE(ran, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
        QCOMPARE(timerEvents.count, 1);
        QCOMPARE(scheduler.armedPoints(), 0);
    }

    void brokenStandardOutputDoesNotEndTheRun_data()
    {
        QTest::addColumn<int>("notifications");
        QTest::newRow("one line to a reader that has gone") << 1;
        QTest::newRow("many lines to a reader that has gone") << 50;
    }

    // `tesserine | head -c 1`: the reader of standard output has gone when ▶ is pressed. The
    // signal's default, which ends the process, is put back in case the test runner ignores it.
    void brokenStandardOutputDoesNotEndTheRun()
    {
        QFETCH(int, notifications);
        StandardOutput toProcess;
        StandardOutput *previousOutput = StandardOutput::setInstance(&toProcess);
        const auto previousHandler = std::signal(SIGPIPE, SIG_DFL);
        std::fflush(stdout);
        const int savedOut = ::dup(STDOUT_FILENO);
        int gone[2];
        QCOMPARE(::pipe(gone), 0);
        ::close(gone[0]);
        ::dup2(gone[1], STDOUT_FILENO);
        ::close(gone[1]);

        VirtualScheduler clock;
        GifController2 controller(&clock);
        for (int i = 0; i < notifications; ++i)
            controller.notifyListener();
        clock.advanceBy(1ms);

        // The way back: a reader again, and the next line reaches it whole.
        int live[2];
        QCOMPARE(::pipe(live), 0);
        ::dup2(live[1], STDOUT_FILENO);
        ::close(live[1]);
        controller.notifyListener();
        clock.advanceBy(1ms);
        ::dup2(savedOut, STDOUT_FILENO);
        ::close(savedOut);
        std::signal(SIGPIPE, previousHandler);
        StandardOutput::setInstance(previousOutput);
        char read[64] = {};
        const ssize_t n = ::read(live[0], read, sizeof read - 1);
        ::close(live[0]);
        QCOMPARE(QByteArray(read, int(qMax<ssize_t>(n, 0))), QByteArray("done call listeners\n"));
    }
    // A run whose controller sleeps arms no timer, and wakes where a run that stayed awake
    // stands, with the same steps after it: a nap, hours of laps, a loop below its range or
    // of a range upside down, a run played once that ended meanwhile, twice the speed.
    void aSleepingRunWakesWhereItWouldStand_data()
    {
        QTest::addColumn<QList<int>>("frameMs");
        QTest::addColumn<QString>("run");
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("sleepAtMs");
        QTest::addColumn<qint64>("wakeAtMs");
        const QList<int> four{100, 200, 300, 400};
        const QList<int> ten{40, 50, 60, 70, 80, 90, 100, 110, 120, 130};
        QTest::newRow("a loop, a nap") << four << "repeat 0 3 1" << 0.0 << 50 << qint64(730);
        QTest::newRow("a loop, hours of laps")
            << four << "repeat 0 3 1" << 0.0 << 50 << qint64(3 * 3600 * 1000 + 730);
        QTest::newRow("woken on a step's due time")
            << four << "repeat 0 3 1" << 0.0 << 50 << qint64(1100);
        QTest::newRow("a loop from below its range")
            << ten << "repeat 6 8 1" << 0.0 << 10 << qint64(1234);
        QTest::newRow("a range upside down") << ten << "repeat 5 3 1" << 0.0 << 0 << qint64(999);
        QTest::newRow("asleep before the run starts")
            << four << "repeat 1 2 1" << 0.0 << -1 << qint64(5000);
        QTest::newRow("twice the speed") << ten << "repeat 0 9 2" << 3.0 << 120 << qint64(4321);
        QTest::newRow("played once, ended asleep")
            << ten << "animateTo 7 1" << 2.0 << 30 << qint64(60000);
        QTest::newRow("played once, woken on the way")
            << ten << "animateTo 9 1" << 0.0 << 30 << qint64(300);
    }
    void aSleepingRunWakesWhereItWouldStand()
    {
        QFETCH(QList<int>, frameMs);
        QFETCH(QString, run);
        QFETCH(double, from);
        QFETCH(int, sleepAtMs);
        QFETCH(qint64, wakeAtMs);
        Rig awake(frameMs);
        Rig sleeper(frameMs);
        const QStringList words = run.split(QLatin1Char(' '));
        for (Rig *rig : {&awake, &sleeper}) {
            rig->controller.setValue(from);
            rig->clock.runUntilIdle();
            if (rig == &sleeper && sleepAtMs < 0)
                rig->controller.setAsleep(true);
            if (words.at(0) == QLatin1String("repeat"))
                QVERIFY(rig->controller
                            .repeat(words.at(1).toDouble(), words.at(2).toDouble(),
                                    words.at(3).toDouble())
                            .ok());
            else
                QVERIFY(
                    rig->controller.animateTo(words.at(1).toDouble(), words.at(2).toDouble()).ok());
        }
        if (sleepAtMs >= 0) {
            sleeper.advanceMs(sleepAtMs);
            sleeper.controller.setAsleep(true);
        }
        const double atSleep = sleeper.controller.value();
        sleeper.clock.advanceBy(Ms(wakeAtMs) - sleeper.clock.now());
        awake.clock.advanceBy(Ms(wakeAtMs));
        QCOMPARE(sleeper.clock.pendingCount(), 0); // nothing armed while asleep
        const QStringList heardAsleep = sleeper.seen;

        sleeper.controller.setAsleep(false);
        QCOMPARE(sleeper.controller.value(), awake.controller.value());
        QCOMPARE(sleeper.controller.mode(), awake.controller.mode());
        QCOMPARE(sleeper.controller.isStepPending(), awake.controller.isStepPending());
        QCOMPARE(sleeper.clock.nextDue(), awake.clock.nextDue());
        // Told once of where it stands, if that is another frame than where it fell asleep.
        const bool moved = sleeper.controller.value() != atSleep;
        QCOMPARE(sleeper.seen.size(), heardAsleep.size() + (moved ? 1 : 0));
        // From here on, step for step as the run that never slept.
        const qsizetype before = awake.seen.size();
        for (int k = 0; k < 40; ++k) {
            awake.advanceMs(50);
            sleeper.advanceMs(50);
            QCOMPARE(sleeper.controller.value(), awake.controller.value());
        }
        QCOMPARE(sleeper.seen.mid(sleeper.seen.size() - (awake.seen.size() - before)),
                 awake.seen.mid(before));
    }

    // A controller that sleeps and wakes with no run, or stopped while asleep, stays put and
    // calls nobody.
    void aStandingControllerSleepsAndWakesUnheard()
    {
        Rig rig({100, 100, 100});
        rig.controller.setAsleep(true);
        QVERIFY(rig.controller.repeat(0, 2, 1).ok());
        rig.advanceMs(150);
        rig.controller.stop();
        QVERIFY(!rig.controller.isStepPending());
        rig.advanceMs(1000);
        rig.controller.setAsleep(false);
        QCOMPARE(rig.controller.value(), 0.0);
        QCOMPARE(rig.clock.pendingCount(), 0);
        QCOMPARE(rig.seen, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestGifController)
#include "test_gif_controller.moc"
