#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The main window's title, following the page on top of the navigation stack: the
// application's name at home, "<tutorial title> — <name>" on a tutorial page, so that a
// task switcher or a screen reader tells the windows of several runs apart.
class WindowTitle : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The title for the page now on top of the navigation stack.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit WindowTitle(QObject *parent = nullptr);

    QString text() const;
    // The title for a page showing `tutorialTitle`; the home page has none.
    static QString forPage(const QString &tutorialTitle);

Q_SIGNALS:
    void textChanged();
};
