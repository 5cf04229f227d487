#include "app_log.h"

Q_LOGGING_CATEGORY(appLog, "tesserine.app", TESSERINE_LOG_SEVERITY)
