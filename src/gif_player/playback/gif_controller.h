#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

#include "frame_scheduler.h"

enum class GifControllerState {
    stop,   // no step pending
    repeat, // loop startFrame..endFrame without end
    toEnd,  // play once up to endFrame
};

// A listener is its owner object plus the name of the operation it calls, so the same
// operation of the same object handed over twice is one listener.
struct GifListener {
    const void *owner = nullptr;
    QByteArray operation; // e.g. "_listener"
    std::function<void()> call;

    friend bool operator==(const GifListener &a, const GifListener &b)
    {
        return a.owner == b.owner && a.operation == b.operation;
    }
};

// What came of starting a run: an empty error when the first step is armed.
struct GifRunResult {
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Steps a frame position forward on one-shot timers, each lasting the frame's own
// duration times `speedfactor`, and tells its listeners after every step.
//
// Steps follow the run's ideal timeline: a step is due at the previous step's due time
// plus the frame's length, so a timer that fires late shortens the next wait instead of
// delaying every later frame. A run that has fallen more than a frame behind (the machine
// was suspended, the loop was blocked) restarts its timeline at the present rather than
// firing the missed steps in a burst.
//
// Asleep (nobody sees the frames), a run arms no timer: it goes on in time all the same,
// and on waking the position is where the run would have brought it by then, the next step
// is armed for when it falls due on the run's timeline, and the listeners are called once.
// So thousands of GIFs of a page out of view cost nothing while they wait.
//
// Positions are 0-based frame indices held as reals. Nothing checks them against the
// number of frames except the duration lookup, which fails for a frame outside the list:
// the error goes to the caller of repeat()/animateTo(), or for a step to the warning log,
// and nothing is armed.
class GifController2 : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its card")

public:
    // A null scheduler means the application's (FrameScheduler::instance()).
    explicit GifController2(FrameScheduler *scheduler = nullptr, QObject *parent = nullptr);
    ~GifController2() override;

    // The whole number closest to x, halves away from zero (2.5 -> 3, -2.5 -> -3).
    static double nearest(double x);

    double value() const { return m_value; }
    // Stores v (unchecked) and queues a listener pass; a pending step is left alone.
    void setValue(double v);
    double startFrame() const { return m_startFrame; }
    double endFrame() const { return m_endFrame; }
    GifControllerState mode() const { return m_mode; }
    // True while a step is due: its timer is armed, or, asleep, it is owed.
    bool isStepPending() const { return m_timer.isPending() || m_stepOwed; }
    // Asleep, steps arm no timer and listeners are not called; waking catches up.
    void setAsleep(bool asleep);
    bool isAsleep() const { return m_asleep; }

    // Written by the GIF image once decoded; a new list or factor applies from the next
    // step armed, the pending step keeps its length.
    QList<std::chrono::microseconds> frameDuraitons;
    double speedfactor = 1.0;

    // Appends the listener unless an equal one is registered.
    void addListener(const GifListener &listener);
    // Removes the first equal listener, if any.
    void removeListener(const GifListener &listener);
    qsizetype listenerCount() const { return m_listeners.size(); }

    // Calls every listener on a later turn of the event loop, then writes "done call
    // listeners" to standard output. Each call makes its own pass.
    void notifyListener();

    // Loops nearest(min)..nearest(max) (limited to the frames that exist) at `speed`,
    // carrying on from the present position. The first step waits frame nearest(min).
    GifRunResult repeat(double min, double max, double speed);
    // Plays once from the present position up to nearest(target) at `speed`.
    GifRunResult animateTo(double target, double speed);
    void stop();
    // One step; normally run by the step timer.
    void toNextFrame();

private:
    GifRunResult armStep(double frame, FrameScheduler::Clock timelineStart);
    // The wait after reaching `frame`, or the error of its lookup.
    GifRunResult stepLength(double frame, FrameScheduler::Clock &length) const;
    // The position moves by the steps that fell due while asleep, and the next step is
    // armed; false when a step's lookup failed, which ends the run as a failed step does.
    bool catchUp();
    // Calls every listener in order; the error text when the pass ended early.
    QString callListeners();

    FrameScheduler *m_scheduler;
    double m_value = 0.0;
    double m_startFrame = 0.0;
    double m_endFrame = 0.0;
    QList<GifListener> m_listeners;
    ScheduledTask m_timer;
    FrameScheduler::Clock m_stepDue{0};
    GifControllerState m_mode = GifControllerState::stop;
    bool m_asleep = false;
    // Listener passes under way: a wake inside one tells the listeners after it.
    int m_passes = 0;
    // Asleep, the step due at m_stepDue has no timer.
    bool m_stepOwed = false;
};
