#include "announcer.h"

#include <QAccessible>

Announcer::Announcer(QQuickItem *parent) : QQuickItem(parent) {}

void Announcer::say(const QString &message)
{
    if (message.isEmpty())
        return;
    if (m_text != message) {
        m_text = message;
        Q_EMIT textChanged();
    }
    // Shown again with its new name: screen readers speak a notification as it appears.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    Q_EMIT said(message);
}
