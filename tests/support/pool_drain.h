#pragma once

#include <QCoreApplication>
#include <QThreadPool>

// Lets everything handed to the global thread pool run out and the results it posted arrive
// on this thread. A check that something does not happen (a stale build is never applied)
// waits on this, not on time passing: late work cannot slip past it.
inline void drainBackgroundWork()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    do {
        QCoreApplication::processEvents();
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (pool->activeThreadCount() > 0);
}
