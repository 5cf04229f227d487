#pragma once

#include "markdown_with_scrollbar_state.h"
#include "scroll_with_mouse_wheel.h"

#include "item_search.h"
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// A tutorial document in its view, in a window of its own, scrolled the way a reader
// scrolls it: by wheel notches, each animated to its end.
class DocumentView
{
public:
    DocumentView(const QString &markdown, QSize size)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.setInitialProperties({{QStringLiteral("markdown"), markdown},
                                       {QStringLiteral("width"), size.width()},
                                       {QStringLiteral("height"), size.height()}});
        m_engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tesserine
            ApplicationWindow {
                id: window
                property string markdown
                visible: true
                MarkdownWithScrollbar { anchors.fill: parent; markdownText: window.markdown }
            })");
        const QList<QObject *> roots = m_engine.rootObjects();
        window = roots.size() == 1 ? qobject_cast<QQuickWindow *>(roots.constFirst()) : nullptr;
        if (window)
            state = window->findChild<MarkdownWithScrollbarState *>();
    }

    // Waits until the document is shown and laid out; false when it is not.
    bool shown()
    {
        if (!window || !state || !QTest::qWaitForWindowExposed(window))
            return false;
        if (!QTest::qWaitFor(
                [this] {
                    return (frame = findItem(window->contentItem(),
                                             QStringLiteral("documentFrame"))) != nullptr;
                },
                10'000))
            return false;
        wheel = qobject_cast<ScrollwithMouseWheel *>(
            findItemsOfClass(window->contentItem(), "ScrollwithMouseWheel").value(0));
        return wheel && settle();
    }

    // One notch of the wheel over the middle of the document, toward its end when `down`,
    // and its animation run to the end.
    bool notch(bool down)
    {
        const QPointF at(window->width() / 2.0, window->height() / 2.0);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        QVariantAnimation *step = wheel->animation();
        step->setCurrentTime(step->duration());
        return settle();
    }

    // A key pressed in the document, as the reader presses it, and the step it starts left
    // to run its course frame by frame, as on screen.
    bool key(Qt::Key key)
    {
        QTest::keyClick(window, key);
        QVariantAnimation *step = wheel->animation();
        return QTest::qWaitFor([step] { return step->state() == QAbstractAnimation::Stopped; },
                               5000) &&
               settle();
    }

    // Lets the list lay out and build what the last move brought into view: two frames of
    // the window and the turns of the event loop between them.
    bool settle()
    {
        for (int i = 0; i < 2; ++i) {
            QSignalSpy drawn(window, &QQuickWindow::afterAnimating);
            window->update();
            if (!drawn.wait(5000))
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

    // The built pieces (delegates of the list) in document order.
    QList<QQuickItem *> builtPieces() const
    {
        QQuickItem *content = frame->property("contentItem").value<QQuickItem *>();
        QList<QQuickItem *> pieces;
        for (QQuickItem *child : content->childItems()) {
            if (child->isVisible())
                pieces << child;
        }
        std::sort(pieces.begin(), pieces.end(),
                  [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return pieces;
    }

    // Where a piece is, from the top of the view.
    qreal topInView(QQuickItem *piece) const { return piece->mapToItem(frame, QPointF(0, 0)).y(); }

    QQmlApplicationEngine m_engine;
    QQuickWindow *window = nullptr;
    MarkdownWithScrollbarState *state = nullptr;
    QQuickItem *frame = nullptr;
    ScrollwithMouseWheel *wheel = nullptr;
};
