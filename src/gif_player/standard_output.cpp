#include "standard_output.h"

#include <cstdio>
#include <utility>

namespace
{
StandardOutputSink &sink()
{
    static StandardOutputSink instance;
    return instance;
}
} // namespace

void write_standard_output_line(const QByteArray &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

StandardOutputSink setStandardOutputSink(StandardOutputSink replacement)
{
    return std::exchange(sink(), std::move(replacement));
}
