#pragma once

#include <QLoggingCategory>

// The application shell's logging category, "tesserine.app".
Q_DECLARE_LOGGING_CATEGORY(appLog)
