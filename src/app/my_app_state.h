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
    /// Which catalogue entries are left out and why, for the page to show above the cards;
    /// empty when every entry is listed.
    Q_PROPERTY(QString catalogueNotice READ catalogueNotice NOTIFY catalogueNoticeChanged)

public:
    explicit MyAppState(QObject *parent = nullptr);

    PendingResult *loadFuture() const { return m_loadFuture; }
    QString catalogueNotice() const;

    void classBegin() override {}
    void componentComplete() override {}

Q_SIGNALS:
    void catalogueNoticeChanged();

private:
    PendingResult *m_loadFuture = nullptr;
};
