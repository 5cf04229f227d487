// Wheel scrolling as the user sees it: the sphere lesson (08) opened in the application and in the
// peer reader (bench/peer_reader), a scripted wheel run over its document (20 notches down,
// one every 63 ms, through XTest), and the screen copied through MIT-SHM throughout, so that
// each change of its pixels that moves the document (more than half the window's height) is
// a frame of the scroll that reached the screen. Printed per program: the
// frames whose interval exceeds 33 ms (two frames of a 60 Hz display) and 50 ms, the 90th
// percentile interval and the longest, each the median over the iterations, which start the
// two programs in turns.
//
// Needs a display with MIT-SHM and XTest (xvfb-run) larger than 1296 x 848:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/dev/bench/bench_scroll
// TESSERINE_BENCH_BASELINE=<another tesserine> adds that build to the same run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "screen_watch.h"

namespace
{

constexpr int kNotches = 20;
constexpr qint64 kNotchIntervalMs = 63;
// After the last notch, the last step's animation and what it brings in.
constexpr qint64 kTailMs = 300;
// The page is opened, its pictures decoded and its first pieces laid out.
constexpr qint64 kOpenMs = 4000;

struct Program {
    const char *name;
    QString path;
    QStringList arguments;
};

struct Frames {
    int over33 = 0;
    int over50 = 0;
    double p90Ms = 0;
    double longestMs = 0;
};

Frames framesOf(std::vector<double> intervals)
{
    Frames frames;
    if (intervals.empty())
        return frames;
    for (const double interval : intervals) {
        frames.over33 += interval > 33.4 ? 1 : 0;
        frames.over50 += interval > 50 ? 1 : 0;
    }
    std::sort(intervals.begin(), intervals.end());
    frames.p90Ms = intervals[std::min(intervals.size() - 1, intervals.size() * 9 / 10)];
    frames.longestMs = intervals.back();
    return frames;
}

// Runs the wheel script over `program`'s window and returns the intervals between the
// frames that reached the screen meanwhile; nothing when the program showed no window.
std::optional<std::vector<double>> scrollIntervalsOf(ScreenWatch &screen, const Program &program)
{
    ScreenWatch::Pixels before;
    ScreenWatch::Pixels now;
    screen.grab(&before);
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program.path, program.arguments);
    if (!process.waitForStarted())
        return std::nullopt;

    QElapsedTimer clock;
    clock.start();
    QRect window;
    while (clock.elapsed() < kOpenMs || window.isEmpty()) {
        if (clock.elapsed() > 20000)
            break;
        screen.grab(&now);
        // The window's place: everything the program changed on the screen.
        window |= changedRect(before, now, screen.screenRect().width());
        QThread::msleep(20);
    }
    std::optional<std::vector<double>> intervals;
    if (!window.isEmpty()) {
        // Over the document, below the title bar.
        screen.movePointer(window.center().x(), window.center().y() + 100);
        QThread::msleep(300);
        ScreenWatch::Pixels last;
        screen.grab(&last);
        std::vector<double> changes;
        QElapsedTimer script;
        script.start();
        int sent = 0;
        const qint64 endMs = kNotches * kNotchIntervalMs + kTailMs;
        while (script.elapsed() < endMs) {
            if (sent < kNotches && script.elapsed() >= sent * kNotchIntervalMs) {
                screen.clickButton(5);
                ++sent;
            }
            screen.grab(&now);
            // A frame of the scroll moves the whole document; a GIF playing in view changes
            // only its own rectangle, and is not a frame of the scroll.
            if (changedRect(last, now, screen.screenRect().width()).height() >= window.height() / 2)
                changes.push_back(double(script.nsecsElapsed()) / 1e6);
            std::swap(now, last);
        }
        intervals.emplace();
        // From the first frame the wheel brought to the last: the tail after the document
        // has stopped moving is left out.
        for (size_t i = 1; i < changes.size(); ++i)
            intervals->push_back(changes[i] - changes[i - 1]);
    }
    process.kill();
    process.waitForFinished();
    QElapsedTimer gone;
    gone.start();
    while (gone.elapsed() < 5000) {
        screen.grab(&now);
        if (now == before)
            break;
        QThread::msleep(20);
    }
    return intervals;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void wheelScrollOfTheSphereLesson(benchmark::State &state)
{
    ScreenWatch screen;
    if (!screen.isOpen()) {
        state.SkipWithError("no X display with shared memory: run it under xvfb-run");
        return;
    }
    std::vector<Program> programs{
        Program{"tesserine", QStringLiteral(TESSERINE_EXECUTABLE), {QStringLiteral("8")}},
        Program{"peer_reader",
                QStringLiteral(TESSERINE_PEER_EXECUTABLE),
                {QStringLiteral("--open=8")}}};
    // Another build of the application (say, main's before a change) scrolled in the same
    // run, so that before and after meet the same load.
    const QString baseline = qEnvironmentVariable("TESSERINE_BENCH_BASELINE");
    if (!baseline.isEmpty())
        programs.push_back(Program{"baseline", baseline, {QStringLiteral("8")}});
    std::vector<std::array<std::vector<double>, 5>> figures(programs.size());
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < programs.size(); ++i) {
            const size_t which = (turn + i) % programs.size();
            const std::optional<std::vector<double>> intervals =
                scrollIntervalsOf(screen, programs[which]);
            if (!intervals || intervals->empty()) {
                const std::string message = std::string(programs[which].name) + " drew no frame";
                state.SkipWithError(message.c_str());
                return;
            }
            const Frames frames = framesOf(*intervals);

            figures[which][0].push_back(frames.over33);
            figures[which][1].push_back(frames.over50);
            figures[which][2].push_back(frames.p90Ms);
            figures[which][3].push_back(frames.longestMs);
            figures[which][4].push_back(double(intervals->size()));
        }
        ++turn;
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::string name = programs[i].name;
        state.counters[name + "_over_33ms"] = median(figures[i][0]);
        state.counters[name + "_over_50ms"] = median(figures[i][1]);
        state.counters[name + "_p90_ms"] = median(figures[i][2]);
        state.counters[name + "_longest_ms"] = median(figures[i][3]);
        state.counters[name + "_frames"] = median(figures[i][4]);
    }
}

BENCHMARK(wheelScrollOfTheSphereLesson)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
