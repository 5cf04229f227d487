#include "frame_scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

void ScheduledTask::cancel()
{
    if (!m_state || !m_state->pending)
        return;
    m_state->pending = false;
    if (auto onCancel = std::move(m_state->onCancel))
        onCancel();
}

bool ScheduledTask::isPending() const
{
    return m_state && m_state->pending;
}

ScheduledTask ScheduledTask::makePending(std::function<void()> onCancel)
{
    ScheduledTask task;
    task.m_state = std::make_shared<State>();
    task.m_state->onCancel = std::move(onCancel);
    return task;
}

bool ScheduledTask::claim()
{
    if (!isPending())
        return false;
    m_state->pending = false;
    m_state->onCancel = nullptr;
    return true;
}

FrameScheduler::~FrameScheduler() = default;

FrameScheduler *FrameScheduler::makeProcessInstance()
{
    return new PreciseTimerScheduler;
}

PreciseTimerScheduler::PreciseTimerScheduler(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

FrameScheduler::Clock PreciseTimerScheduler::now() const
{
    return std::chrono::duration_cast<Clock>(std::chrono::nanoseconds(m_clock.nsecsElapsed()));
}

ScheduledTask PreciseTimerScheduler::scheduleAt(Clock due, Task task)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const auto wait = std::max(Clock::zero(), due - now());
    timer->setInterval(std::chrono::ceil<std::chrono::milliseconds>(wait));

    // A cancelled timer is stopped and released at once, so nothing of it stays armed.
    QPointer<QTimer> guard(timer);
    ScheduledTask handle = ScheduledTask::makePending([guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    });
    connect(timer, &QTimer::timeout, this, [handle, timer, task = std::move(task)]() mutable {
        timer->deleteLater();
        if (handle.claim())
            task();
    });
    timer->start();
    return handle;
}

void PreciseTimerScheduler::post(Task task)
{
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
