#include "logservice.h"

Q_LOGGING_CATEGORY(logger, "tesserine", QtDebugMsg)

void log_debug(const QString &message) noexcept
{
    try {
        qCDebug(logger).noquote() << message;
    } catch (...) {
        // A log line is never worth failing the caller for.
    }
}
