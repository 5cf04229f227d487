#include "logservice.h"

// TESSERINE_LOG_SEVERITY is QtDebugMsg in development builds and QtInfoMsg in release
// builds (set by the build).
Q_LOGGING_CATEGORY(logger, "tesserine", TESSERINE_LOG_SEVERITY)

void log_debug(const QString &message) noexcept
{
    try {
        qCDebug(logger).noquote() << message;
    } catch (...) {
        // A log line is never worth failing the caller for.
    }
}
