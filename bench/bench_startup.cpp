// Start-up: the time from starting the application's process to its first rendered frame,
// beside the same for a minimal Qt Quick window (one empty window, no controls) started
// the same way. Each iteration starts both, one after the other, and reads the scene
// graph's own timing log on their standard error for the first "frame rendered" line.
//
// Needs a display (run it under xvfb-run); the scene graph renders as it does for a user.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>

#include <optional>

#include <unistd.h>

namespace
{

constexpr auto kMinimalWindowFlag = "--minimal-window";

struct FirstFrame {
    double wallMs = 0;
    // The process's own processor time until then (all its threads): unlike the wall time,
    // it hardly changes with what else the machine is doing.
    double cpuMs = 0;
};

// User and system time the process `pid` has used so far, in milliseconds.
double cpuMillisecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and
    // 13th of them.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Starts `program` and returns the time until its first rendered frame, or nothing when it
// never renders one within ten seconds.
std::optional<FirstFrame> firstFrameOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.scenegraph.time.renderloop=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    std::optional<FirstFrame> result;
    QByteArray log;
    while (!result && clock.elapsed() < 10000 && process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(100))
            continue;
        log += process.readAllStandardError();
        if (log.contains("frame rendered"))
            result = FirstFrame{double(clock.nsecsElapsed()) / 1e6,
                                cpuMillisecondsOf(process.processId())};
    }
    process.kill();
    process.waitForFinished();
    return result;
}

void firstPaint(benchmark::State &state)
{
    const QString self = QCoreApplication::applicationFilePath();
    FirstFrame appTotal;
    FirstFrame minimalTotal;
    for (auto _ : state) {
        const std::optional<FirstFrame> minimal =
            firstFrameOf(self, {QString::fromLatin1(kMinimalWindowFlag)});
        const std::optional<FirstFrame> app =
            firstFrameOf(QStringLiteral(TESSERINE_EXECUTABLE), {});
        if (!minimal || !app) {
            state.SkipWithError("a process rendered no frame: is there a display?");
            return;
        }
        state.SetIterationTime(app->wallMs / 1000);
        appTotal.wallMs += app->wallMs;
        appTotal.cpuMs += app->cpuMs;
        minimalTotal.wallMs += minimal->wallMs;
        minimalTotal.cpuMs += minimal->cpuMs;
    }
    const double iterations = double(state.iterations());
    state.counters["tesserine_ms"] = appTotal.wallMs / iterations;
    state.counters["minimal_window_ms"] = minimalTotal.wallMs / iterations;
    state.counters["ratio"] = appTotal.wallMs / minimalTotal.wallMs;
    state.counters["tesserine_cpu_ms"] = appTotal.cpuMs / iterations;
    state.counters["minimal_window_cpu_ms"] = minimalTotal.cpuMs / iterations;
    state.counters["cpu_ratio"] = appTotal.cpuMs / minimalTotal.cpuMs;
}

BENCHMARK(firstPaint)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: a process that shows one empty Qt Quick window.
int runMinimalWindow(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window { visible: true; width: 1280; height: 800; color: \"white\" }");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kMinimalWindowFlag) == 0)
        return runMinimalWindow(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
