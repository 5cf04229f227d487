#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTimer>
#include <deque>
#include <functional>

// Text pieces that are slow to lay out, filled one per turn of the event loop in the order
// they were asked for, so that the view can draw and take input between two of them. A piece
// whose text item is gone by its turn is skipped.
class MarkdownFillQueue : public QObject
{
    Q_OBJECT

public:
    // Fills the text item's document with piece `index`.
    using Fill = std::function<void(int index, QQuickTextDocument *target)>;

    explicit MarkdownFillQueue(Fill fill, QObject *parent = nullptr);

    void add(int index, QQuickTextDocument *target);
    // Forgets every piece not yet filled: the pieces they name are no longer shown.
    void clear();

private:
    void fillNext();

    Fill m_fill;
    std::deque<std::pair<int, QPointer<QQuickTextDocument>>> m_waiting;
    QTimer m_nextTurn;
};
