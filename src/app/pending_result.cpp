#include "pending_result.h"

PendingResult::PendingResult(QObject *parent) : QObject(parent) {}

PendingResult *PendingResult::succeeded(const QVariant &value, QObject *parent)
{
    auto *result = new PendingResult(parent);
    result->succeed(value);
    return result;
}

PendingResult *PendingResult::failed(const QString &errorText, QObject *parent)
{
    auto *result = new PendingResult(parent);
    result->fail(errorText);
    return result;
}

void PendingResult::succeed(const QVariant &value)
{
    if (isFinished())
        return;
    m_value = value;
    m_status = Succeeded;
    Q_EMIT finished();
}

void PendingResult::fail(const QString &errorText)
{
    if (isFinished())
        return;
    m_errorText = errorText;
    m_status = Failed;
    Q_EMIT finished();
}
