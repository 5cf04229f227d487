#pragma once

#include <QLoggingCategory>
#include <QString>

// The process-wide logger. Each subsystem also has its own category: "tesserine.app",
// "tesserine.reading" and "tesserine.gif". Debug messages are on by default in development
// (Debug) builds and off in release builds; QT_LOGGING_RULES switches them at run time, for
// example QT_LOGGING_RULES="tesserine*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(logger) // "tesserine": the process-wide logger of log_debug

// Writes one debug message through `logger`. Never throws and never fails its caller.
void log_debug(const QString &message) noexcept;
