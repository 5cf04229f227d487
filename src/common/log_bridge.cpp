#include "log_bridge.h"

#include "logservice.h"

void LogBridge::debug(const QString &message) const
{
    log_debug(message);
}
