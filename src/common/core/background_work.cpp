#include "background_work.h"

#include <QThreadPool>

#include <atomic>

namespace
{

std::atomic_bool &stopFlag()
{
    static std::atomic_bool stop{false};
    return stop;
}

} // namespace

namespace background_work
{

bool stopRequested()
{
    return stopFlag().load(std::memory_order_relaxed);
}

void stopAndWait()
{
    stopFlag().store(true, std::memory_order_relaxed);
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace background_work
