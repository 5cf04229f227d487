#pragma once

#include <QByteArray>

#include <functional>

#include "process_instance.h"

// Where the GIF player's few unconditional lines go. They bypass the logger so that they
// appear in every build. The process's own output writes them to standard output, each
// flushed at once; tests put one with a sink of their own in its place.
class StandardOutput : public ProcessInstance<StandardOutput>
{
public:
    using Sink = std::function<void(const QByteArray &line)>;

    StandardOutput() = default;
    explicit StandardOutput(Sink sink) : m_sink(std::move(sink)) {}

    void writeLine(const QByteArray &line) const;

private:
    Sink m_sink;
};

// Writes one line through StandardOutput::instance().
void write_standard_output_line(const QByteArray &line);
