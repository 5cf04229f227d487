#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// A probe of the UI thread's responsiveness, for measuring: it ticks every 10 ms on the
// thread it lives on and records the longest gap between two ticks and how many gaps were
// longer than 100 ms, the longest a reader should ever wait. When the environment variable
// TESSERINE_HEARTBEAT is set the application runs one and writes its report to standard
// error at exit, and on SIGUSR1, after which it starts counting afresh. Without the variable
// no probe exists.
class UiHeartbeat : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 stallMs = 100;

    explicit UiHeartbeat(QObject *parent = nullptr);

    // Starts a probe owned by `app` when the environment asks for one.
    static void startIfRequested(QObject *app);

    qint64 longestGapMs() const { return m_longestGapMs; }
    int stallCount() const { return m_stalls; }
    // "heartbeat: longest gap N ms, M gaps over 100 ms, in S s".
    QString report() const;
    // Counts from now on as if just started.
    void reset();

    // Records a tick at `nowMs` on the probe's clock (exposed for tests).
    void tick(qint64 nowMs);

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_startMs = 0;
    qint64 m_lastMs = -1; // no tick yet
    qint64 m_longestGapMs = 0;
    int m_stalls = 0;
};
