#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Lets views write through log_debug.
class LogBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Log)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE void debug(const QString &message) const;
};
