#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

#include <functional>

// Walks a scene from `root`, parents before children, and returns the items that match,
// in that order. Hidden items and everything under them are skipped unless asked for.
inline QList<QQuickItem *> findItems(QQuickItem *root,
                                     const std::function<bool(QQuickItem *)> &matches,
                                     bool visibleOnly = true)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item || (visibleOnly && !item->isVisible()))
            continue;
        if (matches(item))
            found << item;
        pending << item->childItems();
    }
    return found;
}

// The first visible item that matches, or nullptr. Stops at the first match.
inline QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item || !item->isVisible())
            continue;
        if (matches(item))
            return item;
        pending << item->childItems();
    }
    return nullptr;
}

// The first visible item with this object name, or nullptr.
inline QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == objectName; });
}

// The items of a C++ class (as QObject::inherits names it), optionally with an object name.
inline QList<QQuickItem *> findItemsOfClass(QQuickItem *root, const char *className,
                                            const QString &objectName = {}, bool visibleOnly = true)
{
    return findItems(
        root,
        [&](QQuickItem *item) {
            return item->inherits(className) &&
                   (objectName.isEmpty() || item->objectName() == objectName);
        },
        visibleOnly);
}
