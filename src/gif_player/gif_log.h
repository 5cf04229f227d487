#pragma once

#include <QLoggingCategory>

// The GIF player's logging category, "tesserine.gif"; its default severity follows the
// build like the application's own categories.
Q_DECLARE_LOGGING_CATEGORY(gifLog)
