#pragma once

#include <QLoggingCategory>
#include <QString>

// The process-wide logger. Its debug messages reach the console in development (Debug)
// builds only; release builds compile every qCDebug on it out.
Q_DECLARE_LOGGING_CATEGORY(logger)

// Writes one debug message through `logger`. Never throws and never fails its caller.
void log_debug(const QString &message) noexcept;
