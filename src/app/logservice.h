#pragma once

#include <QLoggingCategory>
#include <QString>

// The logging categories of the application shell and of tutorial reading; the GIF player
// has its own ("tesserine.gif"). Debug messages are on by default in development (Debug)
// builds and off in release builds; QT_LOGGING_RULES switches them at run time, for
// example QT_LOGGING_RULES="tesserine*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(logger)     // "tesserine": the process-wide logger of log_debug
Q_DECLARE_LOGGING_CATEGORY(appLog)     // "tesserine.app"
Q_DECLARE_LOGGING_CATEGORY(readingLog) // "tesserine.reading"

// Writes one debug message through `logger`. Never throws and never fails its caller.
void log_debug(const QString &message) noexcept;
