#include "accessible_naming.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>

void AccessibleNaming::setName(QQuickItem *item, QObject *context, const QString &name) const
{
    if (!item || !context)
        return;
    QQmlProperty property(item, QStringLiteral("Accessible.name"), qmlContext(context));
    property.write(name);
}
