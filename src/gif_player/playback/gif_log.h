#pragma once

#include <QLoggingCategory>

// The GIF player's logging category, "tesserine.gif".
Q_DECLARE_LOGGING_CATEGORY(gifLog)
