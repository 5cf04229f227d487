#include "ui_heartbeat.h"

#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace
{

constexpr int tickMs = 10;

// Set by the signal handler, read by the next tick: a handler may do no more.
std::atomic<bool> reportRequested{false};

extern "C" void requestReport(int)
{
    reportRequested.store(true);
}

void print(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

UiHeartbeat::UiHeartbeat(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        tick(m_clock.elapsed());
        if (reportRequested.exchange(false)) {
            print(report());
            reset();
        }
    });
    m_timer.start();
}

void UiHeartbeat::startIfRequested(QObject *app)
{
    if (qEnvironmentVariableIsEmpty("TESSERINE_HEARTBEAT"))
        return;
    auto *probe = new UiHeartbeat(app);
    std::signal(SIGUSR1, requestReport);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, probe,
                     [probe] { print(probe->report()); });
}

void UiHeartbeat::tick(qint64 nowMs)
{
    if (m_lastMs < 0) { // the first tick: the event loop has just started
        m_startMs = m_lastMs = nowMs;
        return;
    }
    const qint64 gap = nowMs - m_lastMs;
    m_lastMs = nowMs;
    m_longestGapMs = qMax(m_longestGapMs, gap);
    if (gap > stallMs)
        ++m_stalls;
}

void UiHeartbeat::reset()
{
    m_startMs = m_lastMs = m_clock.elapsed();
    m_longestGapMs = 0;
    m_stalls = 0;
}

QString UiHeartbeat::report() const
{
    return QStringLiteral("heartbeat: longest gap %1 ms, %2 gaps over %3 ms, in %4 s")
        .arg(m_longestGapMs)
        .arg(m_stalls)
        .arg(stallMs)
        .arg(double(m_lastMs - m_startMs) / 1000, 0, 'f', 1);
}
