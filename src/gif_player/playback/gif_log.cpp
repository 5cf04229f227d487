#include "gif_log.h"

Q_LOGGING_CATEGORY(gifLog, "tesserine.gif", TESSERINE_LOG_SEVERITY)
