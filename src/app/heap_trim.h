#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Hands the heap's free memory back to the system once the window has drawn its next frame.
// Leaving a page frees many blocks (items, text layouts, layers' and pictures' textures); the
// allocator keeps such memory for reuse, scattered among live blocks, and the process's
// resident size still counts it. The frame after a page is left is the one in which the
// scene graph lets go of that page's nodes and textures, so the trim waits for it.
class HeapTrim : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The window whose next frame is awaited.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    /// A trim is asked for and waits for the window's next frame.
    Q_PROPERTY(bool pending READ isPending NOTIFY pendingChanged)

public:
    using Trim = std::function<void()>;

    explicit HeapTrim(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);
    bool isPending() const { return m_pending; }

    // What trims; the C library's malloc_trim unless a test hands in its own.
    void setTrim(Trim trim) { m_trim = std::move(trim); }

    // Trims once, after the window's next frame; asking again before it trims once.
    Q_INVOKABLE void afterNextFrame();
    // The window has shown a frame: trims if asked to.
    void frameShown();

Q_SIGNALS:
    void windowChanged();
    void pendingChanged();

private:
    void listenForNextFrame();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    Trim m_trim;
    bool m_pending = false;
};
