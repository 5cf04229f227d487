#include "frame_scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>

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

PreciseTimerScheduler::~PreciseTimerScheduler() = default;

ScheduledTask PreciseTimerScheduler::scheduleAt(Clock due, Task task)
{
    const qint64 point = (std::max(due, Clock::zero()).count() + grid.count() - 1) / grid.count();
    Point &at = m_points[point];
    if (!at.timer) {
        at.timer = new QTimer(this);
        at.timer->setSingleShot(true);
        at.timer->setTimerType(Qt::PreciseTimer);
        const auto wait = std::max(Clock::zero(), Clock(point * grid.count()) - now());
        at.timer->setInterval(std::chrono::ceil<std::chrono::milliseconds>(wait));
        connect(at.timer, &QTimer::timeout, this, [this, point] { runPoint(point); });
        at.timer->start();
    }
    // A task cancelled before its point leaves it; the point's timer goes with its last task,
    // so nothing stays armed for tasks that will not run.
    auto self = QPointer<PreciseTimerScheduler>(this);
    auto id = std::make_shared<const void *>(nullptr);
    ScheduledTask handle = ScheduledTask::makePending([self, point, id] {
        if (self)
            self->forget(point, *id);
    });
    *id = handle.id();
    at.entries.push_back(Entry{due, m_posted++, handle, std::move(task)});
    return handle;
}

void PreciseTimerScheduler::forget(qint64 point, const void *task)
{
    const auto found = m_points.find(point);
    if (found == m_points.end())
        return;
    std::vector<Entry> &entries = found->second.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [task](const Entry &entry) { return entry.handle.id() == task; }),
                  entries.end());
    if (entries.empty()) {
        found->second.timer->stop();
        found->second.timer->deleteLater();
        m_points.erase(found);
    }
}

void PreciseTimerScheduler::runPoint(qint64 point)
{
    const auto found = m_points.find(point);
    if (found == m_points.end())
        return;
    std::vector<Entry> entries = std::move(found->second.entries);
    found->second.timer->deleteLater();
    m_points.erase(found);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A task may cancel one after it in this run (a listener stopping another GIF): claiming
    // each just before it runs keeps that cancel.
    for (Entry &entry : entries) {
        if (entry.handle.claim())
            entry.task();
    }
}

void PreciseTimerScheduler::post(Task task)
{
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
