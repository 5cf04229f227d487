// Start-up as the user sees it: the time from starting a process to the first frame of its
// window that reaches the screen (the first change of the screen's pixels), and the
// processor time the process has used by then, for the application, the peer reader (a stock
// Qt Quick reader of the same collection, bench/peer_reader; with and without its disk
// caches of compiled shaders) and a minimal Qt Quick window (one empty window, no
// controls). Each iteration starts them one after the other, in an order that turns with
// every iteration; their medians are printed side by side. Once
// a window's pixels have stopped changing for a second (covers in, animations over), its
// resident memory is read: the home page's memory beside the peer's.
//
// Needs a display with MIT-SHM and XTest (xvfb-run) larger than 1296 x 848, so that the
// application's window gets its full 1280 x 800, the size of the other two:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/dev/bench/bench_startup
// TESSERINE_BENCH_BASELINE=<another tesserine> adds that build to the same run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

#include <unistd.h>

#include "screen_watch.h"

namespace
{

constexpr auto kMinimalWindowFlag = "--minimal-window";
// A window whose pixels stay the same this long has finished drawing its first page.
constexpr qint64 kSettledMs = 1000;
constexpr qint64 kGiveUpMs = 15000;

struct OnScreen {
    double wallMs = 0;
    // The process's own processor time until then (all its threads): unlike the wall time,
    // it hardly changes with what else the machine is doing.
    double cpuMs = 0;
    double residentMiB = 0;
};

struct Program {
    const char *name;
    QString path;
    QStringList arguments;
    // Set in the program's environment, beside the bench's own.
    QList<QPair<QString, QString>> environment = {};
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

double residentMiBOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toDouble() / 1024.0;
    }
    return 0;
}

// Grabs the screen until `done` says so or the time is up; false when the time ran out.
template <typename Done>
bool watchScreen(ScreenWatch &screen, ScreenWatch::Pixels *now, qint64 limitMs, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        screen.grab(now);
        if (done())
            return true;
        QThread::usleep(200);
    }
    return false;
}

// Starts `program` on a screen that shows none of the programs and measures its first
// frame on screen; nothing when it shows none in time.
std::optional<OnScreen> firstFrameOf(ScreenWatch &screen, const Program &program)
{
    ScreenWatch::Pixels before;
    ScreenWatch::Pixels now;
    screen.grab(&before);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : program.environment)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, program.arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    const qint64 pid = process.processId();

    std::optional<OnScreen> result;
    if (watchScreen(screen, &now, kGiveUpMs, [&] { return now != before; }))
        result = OnScreen{double(clock.nsecsElapsed()) / 1e6, cpuMillisecondsOf(pid), 0};

    if (result) {
        ScreenWatch::Pixels last = now;
        QElapsedTimer still;
        still.start();
        watchScreen(screen, &now, kGiveUpMs, [&] {
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= kSettledMs;
        });
        result->residentMiB = residentMiBOf(pid);
    }
    process.kill();
    process.waitForFinished();
    // The next program starts on the screen as it was, not over this one's last frame.
    watchScreen(screen, &now, 5000, [&] { return now == before; });
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void firstFrameOnScreen(benchmark::State &state)
{
    ScreenWatch screen;
    if (!screen.isOpen()) {
        state.SkipWithError("no X display with shared memory: run it under xvfb-run");
        return;
    }
    // The application keeps no file between runs, so every start compiles its shaders
    // again; a stock reader keeps them in Mesa's and Qt's disk caches, warm from its last
    // run. The peer is measured both ways: as it runs, and kept from its disk caches as the
    // application is.
    std::vector<Program> programs{
        Program{"tesserine", QStringLiteral(TESSERINE_EXECUTABLE), {}},
        Program{"peer_reader", QStringLiteral(TESSERINE_PEER_EXECUTABLE), {}},
        Program{"peer_no_disk_cache",
                QStringLiteral(TESSERINE_PEER_EXECUTABLE),
                {},
                {{QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true")},
                 {QStringLiteral("QT_DISABLE_SHADER_DISK_CACHE"), QStringLiteral("1")}}},
        Program{"minimal_window",
                QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kMinimalWindowFlag)}}};
    // Another build of the application (say, main's before a change) measured in the same
    // run, so that before and after meet the same load.
    const QString baseline = qEnvironmentVariable("TESSERINE_BENCH_BASELINE");
    if (!baseline.isEmpty())
        programs.push_back(Program{"baseline", baseline, {}});
    std::vector<std::vector<double>> wall(programs.size()), cpu(programs.size()),
        resident(programs.size());
    size_t turn = 0;
    for (auto _ : state) {
        double appWallMs = 0;
        for (size_t i = 0; i < programs.size(); ++i) {
            const size_t which = (turn + i) % programs.size();
            const std::optional<OnScreen> run = firstFrameOf(screen, programs[which]);
            if (!run) {
                const std::string message = std::string(programs[which].name) + " showed no frame";
                state.SkipWithError(message.c_str());
                return;
            }
            wall[which].push_back(run->wallMs);
            cpu[which].push_back(run->cpuMs);
            resident[which].push_back(run->residentMiB);
            if (which == 0)
                appWallMs = run->wallMs;
        }
        ++turn;
        state.SetIterationTime(appWallMs / 1000);
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::string name = programs[i].name;
        state.counters[name + "_ms"] = median(wall[i]);
        state.counters[name + "_cpu_ms"] = median(cpu[i]);
        state.counters[name + "_MiB"] = median(resident[i]);
    }
    const auto ratio = [](const std::vector<double> &ours, const std::vector<double> &theirs) {
        return median(ours) / median(theirs);
    };
    state.counters["vs_peer"] = ratio(wall[0], wall[1]);
    state.counters["vs_peer_no_disk_cache"] = ratio(wall[0], wall[2]);
    state.counters["vs_minimal"] = ratio(wall[0], wall[3]);
    state.counters["cpu_vs_peer"] = ratio(cpu[0], cpu[1]);
    state.counters["cpu_vs_peer_no_disk_cache"] = ratio(cpu[0], cpu[2]);
    state.counters["cpu_vs_minimal"] = ratio(cpu[0], cpu[3]);
    state.counters["MiB_vs_peer"] = ratio(resident[0], resident[1]);
    if (programs.size() > 4) {
        state.counters["vs_baseline"] = ratio(wall[0], wall[4]);
        state.counters["cpu_vs_baseline"] = ratio(cpu[0], cpu[4]);
        state.counters["MiB_vs_baseline"] = ratio(resident[0], resident[4]);
    }
}

BENCHMARK(firstFrameOnScreen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: a process that shows one empty Qt Quick window.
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
