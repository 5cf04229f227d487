#include "standard_output.h"

#include <cstdio>

void StandardOutput::writeLine(const QByteArray &line) const
{
    if (m_sink) {
        m_sink(line);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void write_standard_output_line(const QByteArray &line)
{
    StandardOutput::instance()->writeLine(line);
}
