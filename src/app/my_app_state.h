#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "pending_result.h"

// The home page's state: starts the catalogue load once, when it is first initialised,
// and keeps its pending result for the page to show.
class MyAppState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The catalogue load; pending until every entry is in the catalogue, or failed.
    Q_PROPERTY(PendingResult *loadFuture READ loadFuture CONSTANT)

public:
    explicit MyAppState(QObject *parent = nullptr);

    PendingResult *loadFuture() const { return m_loadFuture; }

    void classBegin() override {}
    void componentComplete() override {}

private:
    PendingResult *m_loadFuture = nullptr;
};
