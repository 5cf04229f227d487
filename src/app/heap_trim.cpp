#include "heap_trim.h"

#include "app_log.h"

#include <QElapsedTimer>
#include <QQmlEngine>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

void trimHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

HeapTrim::HeapTrim(QObject *parent) : QObject(parent), m_trim(trimHeap) {}

void HeapTrim::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    QObject::disconnect(m_frames);
    m_window = window;
    if (m_pending)
        listenForNextFrame();
    Q_EMIT windowChanged();
}

void HeapTrim::afterNextFrame()
{
    if (m_pending)
        return;
    m_pending = true;
    Q_EMIT pendingChanged();
    listenForNextFrame();
}

void HeapTrim::listenForNextFrame()
{
    if (!m_window)
        return;
    // Only while a trim waits: the window's frames are not followed for its whole life. The
    // frame is swapped on the render thread; the trim runs on this object's thread.
    QObject::disconnect(m_frames);
    m_frames = connect(m_window, &QQuickWindow::frameSwapped, this, &HeapTrim::frameShown,
                       Qt::QueuedConnection);
    m_window->update();
}

void HeapTrim::frameShown()
{
    if (!m_pending)
        return;
    m_pending = false;
    QObject::disconnect(m_frames);
    // The script engine's garbage goes first, so that what it frees is given back too.
    QElapsedTimer took;
    took.start();
    if (QQmlEngine *engine = qmlEngine(this))
        engine->collectGarbage();
    const qint64 garbageMs = took.elapsed();
    if (m_trim)
        m_trim();
    qCDebug(appLog, "heap trimmed in %lld ms, script garbage %lld ms of it", took.elapsed(),
            garbageMs);
    Q_EMIT pendingChanged();
}
