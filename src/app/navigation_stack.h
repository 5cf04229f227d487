#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "process_instance.h"

class QQmlEngine;
class QJSEngine;

// The application's stack of pages. The home page is the bottom page, named "/"; every
// opened tutorial is pushed on top as a new page (pages are never replaced), so the same
// tutorial may be on the stack more than once. The QML StackView only animates what
// happens here. The application's stack is instance(), which QML sees as Navigation.
class NavigationStack : public QObject, public ProcessInstance<NavigationStack>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON

    /// Number of pages on the stack, the home page included.
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    struct Page {
        QString routeName; // "/" for the home page, empty for tutorial pages
        QString markdownPath;
        QString title;
    };

    // Not default-constructible, so that QML uses create() and shares instance().
    explicit NavigationStack(QObject *parent);

    static NavigationStack *makeProcessInstance() { return new NavigationStack(nullptr); }
    static NavigationStack *create(QQmlEngine *, QJSEngine *);

    int depth() const { return int(m_pages.size()); }
    const QList<Page> &pages() const { return m_pages; }

    // Pushes a new tutorial page over the current one.
    Q_INVOKABLE void openTutorial(const QString &markdownPath, const QString &title);
    // Pops the top page; the home page is never popped.
    Q_INVOKABLE void pop();
    // Pops every page above the page named "/".
    Q_INVOKABLE void popToHome();

Q_SIGNALS:
    void depthChanged();
    void pushed(const QString &markdownPath, const QString &title);
    void popped(int count);

private:
    QList<Page> m_pages;
};
