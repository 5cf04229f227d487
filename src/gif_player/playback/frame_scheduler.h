#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

#include "process_instance.h"

// A one-shot task handed out by a FrameScheduler. Copies share the task; cancelling any of
// them cancels it. Cancelling a task that already ran, or an empty handle, does nothing.
class ScheduledTask
{
public:
    ScheduledTask() = default;

    void cancel();
    // True until the task has run or been cancelled.
    bool isPending() const;

    // Scheduler side: a pending task with what to do when it is cancelled before it runs.
    static ScheduledTask makePending(std::function<void()> onCancel = {});
    // Scheduler side: marks the task as run; false when it was cancelled meanwhile.
    bool claim();

private:
    struct State {
        bool pending = true;
        std::function<void()> onCancel;
    };
    std::shared_ptr<State> m_state;
};

// Where the GIF player's time comes from. Everything runs on one thread: tasks run as
// events of that thread's event loop, one after the other. Times are microseconds on a
// monotonic clock whose origin belongs to the scheduler. The scheduler the application
// runs on is instance(), a PreciseTimerScheduler; tests put a virtual one in its place.
class FrameScheduler : public ProcessInstance<FrameScheduler>
{
public:
    using Clock = std::chrono::microseconds;
    using Task = std::function<void()>;

    virtual ~FrameScheduler();

    virtual Clock now() const = 0;
    // Runs `task` once, not before `due`. Tasks due at the same time run in posting order.
    virtual ScheduledTask scheduleAt(Clock due, Task task) = 0;
    ScheduledTask scheduleAfter(Clock delay, Task task)
    {
        return scheduleAt(now() + delay, std::move(task));
    }
    // Runs `task` once the current event has finished, after the tasks posted before it.
    virtual void post(Task task) = 0;

    static FrameScheduler *makeProcessInstance();
};

// Real time through Qt's precise timers. Qt timers count whole milliseconds, so a task
// waits for the next millisecond boundary at or after its due time: it never runs early.
class PreciseTimerScheduler : public QObject, public FrameScheduler
{
    Q_OBJECT

public:
    explicit PreciseTimerScheduler(QObject *parent = nullptr);

    Clock now() const override;
    ScheduledTask scheduleAt(Clock due, Task task) override;
    void post(Task task) override;

private:
    QElapsedTimer m_clock;
};
