#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Feedback that a learner caused and a screen reader should speak once, although it changes
// no control that has the focus: a frame stepped to, a refused frame number, "已复制". Each
// say() shows the message anew to assistive tools, the way a notification appears, so that
// the same text said twice is heard twice; nothing is said of changes nobody asked for.
// Used through Announcement.qml, which gives it its accessible role and name.
class Announcer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The last message said.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit Announcer(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    Q_INVOKABLE void say(const QString &message);

Q_SIGNALS:
    void textChanged();
    // Each time a message is said.
    void said(const QString &message);

private:
    QString m_text;
};
