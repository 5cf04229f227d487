#pragma once

#include <QLoggingCategory>

// Tutorial reading's logging category, "tesserine.reading".
Q_DECLARE_LOGGING_CATEGORY(readingLog)
