#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Names an item to assistive tools where QML cannot: a popup's own item, which a drawer
// (having no title) leaves nameless, so that a screen reader meets "a dialog".
class AccessibleNaming : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Sets `item`'s accessible name; `context` is an object made in QML whose imports
    // include QtQuick.
    Q_INVOKABLE void setName(QQuickItem *item, QObject *context, const QString &name) const;
};
