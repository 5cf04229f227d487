#pragma once

#include <QByteArray>

#include <functional>

// The GIF player's few unconditional lines for standard output. They bypass the logger so
// that they appear in every build; each line is flushed at once.
void write_standard_output_line(const QByteArray &line);

// Where the lines go instead of standard output, for tests. Returns the previous sink; an
// empty sink restores standard output.
using StandardOutputSink = std::function<void(const QByteArray &line)>;
StandardOutputSink setStandardOutputSink(StandardOutputSink sink);
