#include "reading_log.h"

Q_LOGGING_CATEGORY(readingLog, "tesserine.reading", TESSERINE_LOG_SEVERITY)
