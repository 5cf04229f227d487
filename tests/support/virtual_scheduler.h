#pragma once

#include "frame_scheduler.h"

#include <cstdint>
#include <map>
#include <utility>

// Time that moves only when told to, for tests. Tasks run in the order of their due time,
// then of their posting; a posted task is due at the moment it was posted. Nothing runs
// by itself: advanceBy() and runUntilIdle() run the tasks on the caller's stack.
class VirtualScheduler : public FrameScheduler
{
public:
    Clock now() const override { return m_now; }
    ScheduledTask scheduleAt(Clock due, Task task) override;
    void post(Task task) override;

    // Moves time forward by `duration`, running every task that falls due on the way at
    // its own due time (tasks that those tasks schedule included).
    void advanceBy(Clock duration);
    // Runs every task due by now, including those they post or schedule for now.
    void runUntilIdle();
    // Moves time forward without running anything: a busy or suspended event loop. The
    // tasks that fell due meanwhile run late, at the next advanceBy() or runUntilIdle().
    void stall(Clock duration) { m_now += duration; }

    // Tasks scheduled or posted and neither run nor cancelled.
    int pendingCount() const;
    // Due time of the earliest pending task; -1 us when none is pending.
    Clock nextDue() const;

private:
    struct Entry {
        ScheduledTask handle;
        Task task;
    };
    bool runNextDueBy(Clock limit);

    Clock m_now{0};
    std::uint64_t m_sequence = 0;
    std::map<std::pair<Clock, std::uint64_t>, Entry> m_queue;
};
