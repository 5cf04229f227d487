#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "navigation_stack.h"

// What a click on a document's link does: a related address opens that tutorial, any other
// address is offered for copying in a dialog whose state lives here. The address is never
// opened or fetched.
class LinkRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A Markdown view's link router comes from its state")

    /// Whether the dialog offering a link's address for copying is open.
    Q_PROPERTY(bool copyDialogOpen READ copyDialogOpen NOTIFY copyDialogChanged)
    /// The address the copy dialog offers.
    Q_PROPERTY(QString copyDialogHref READ copyDialogHref NOTIFY copyDialogChanged)

public:
    explicit LinkRouter(QObject *parent = nullptr);

    bool copyDialogOpen() const { return m_copyDialogOpen; }
    QString copyDialogHref() const { return m_copyDialogHref; }

    // Where related links open tutorials; the application's stack unless a test hands one in.
    void setNavigationStack(NavigationStack *stack) { m_navigation = stack; }

    Q_INVOKABLE void linkTapHandler(const QString &text, const QString &href, const QString &title);
    // The copy dialog's actions: close it, or close it and put the address on the clipboard.
    Q_INVOKABLE void cancelCopyDialog();
    Q_INVOKABLE void confirmCopyDialog();

Q_SIGNALS:
    void copyDialogChanged();

private:
    void closeCopyDialog();

    bool m_copyDialogOpen = false;
    QString m_copyDialogHref;
    QPointer<NavigationStack> m_navigation;
};
