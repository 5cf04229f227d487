#include "virtual_scheduler.h"

#include <algorithm>

ScheduledTask VirtualScheduler::scheduleAt(Clock due, Task task)
{
    ScheduledTask handle = ScheduledTask::makePending();
    m_queue.emplace(std::pair(due, m_sequence++), Entry{handle, std::move(task)});
    return handle;
}

void VirtualScheduler::post(Task task)
{
    scheduleAt(m_now, std::move(task));
}

void VirtualScheduler::advanceBy(Clock duration)
{
    const Clock target = m_now + duration;
    while (runNextDueBy(target)) {
    }
    m_now = std::max(m_now, target);
}

void VirtualScheduler::runUntilIdle()
{
    while (runNextDueBy(m_now)) {
    }
}

bool VirtualScheduler::runNextDueBy(Clock limit)
{
    while (!m_queue.empty()) {
        auto first = m_queue.begin();
        const Clock due = first->first.first;
        if (due > limit)
            return false;
        Entry entry = std::move(first->second);
        m_queue.erase(first);
        if (!entry.handle.claim())
            continue; // cancelled
        // A task that fell due while time stalled runs late, at the present.
        m_now = std::max(m_now, due);
        entry.task();
        return true;
    }
    return false;
}

int VirtualScheduler::pendingCount() const
{
    return int(std::count_if(m_queue.begin(), m_queue.end(),
                             [](const auto &item) { return item.second.handle.isPending(); }));
}

FrameScheduler::Clock VirtualScheduler::nextDue() const
{
    for (const auto &[key, entry] : m_queue) {
        if (entry.handle.isPending())
            return key.first;
    }
    return Clock{-1};
}
