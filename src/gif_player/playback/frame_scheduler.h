#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
    // Scheduler side: the same for every copy of one task.
    const void *id() const { return m_state.get(); }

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

// Real time through Qt's precise timers, on a grid of 10 ms, the unit of a GIF's frame
// delays: a task waits for the first grid point at or after its due time, so it never runs
// early and runs at most 10 ms late. Tasks that fall on one grid point run in one timer
// event, in order of due time and then of posting: the steps of every GIF playing on a page
// that fall due together change the window once, and it draws one frame for all of them.
class PreciseTimerScheduler : public QObject, public FrameScheduler
{
    Q_OBJECT

public:
    static constexpr Clock grid{10'000};

    explicit PreciseTimerScheduler(QObject *parent = nullptr);
    ~PreciseTimerScheduler() override;

    Clock now() const override;
    ScheduledTask scheduleAt(Clock due, Task task) override;
    void post(Task task) override;

    // Grid points with a timer armed: for tests.
    qsizetype armedPoints() const { return qsizetype(m_points.size()); }

private:
    struct Entry {
        Clock due;
        quint64 order;
        ScheduledTask handle;
        Task task;
    };
    struct Point {
        QTimer *timer = nullptr;
        std::vector<Entry> entries;
    };

    void runPoint(qint64 point);
    void forget(qint64 point, const void *task);

    QElapsedTimer m_clock;
    std::map<qint64, Point> m_points; // by grid point, counted from the clock's origin
    quint64 m_posted = 0;
};
