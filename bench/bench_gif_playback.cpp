// Playback timing of the GIF frame controller against QMovie over the same frames, in
// real time: how late each frame change comes compared with the GIF's own timeline
// (mean and worst per-step error) and how far the last change has drifted from it.
//
// The controller steps over frame durations decoded up front; QMovie decodes each frame
// when it is due, so its error includes its decoding. Both run on the same event loop.
// Each benchmark plays kSteps frame changes once (several seconds of real time).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMovie>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_gif.h"
#include "gif_controller.h"
#include "gif_decoder.h"
#include "synthetic_gif.h"

namespace
{

constexpr int kSteps = 60;
// Frame delays in 1/100 s, cycled: a mix of the short and long frames tutorials use.
constexpr int kDelays[] = {4, 6, 3, 8, 5, 12};

QByteArray playbackGif()
{
    SyntheticGif gif;
    gif.width = 320;
    gif.height = 240;
    gif.frames = 12;
    gif.loopForever = true;
    gif.paletteColour = [](int i) {
        return GifColorType{GifByteType(i), GifByteType(i / 2), GifByteType(255 - i)};
    };
    gif.delayCentiseconds = [](int f) { return kDelays[size_t(f) % std::size(kDelays)]; };
    gif.pixel = [](int x, int y, int f) { return GifPixelType((x * 3 + y + f * 9) % 256); };
    return gif.write();
}

// Arrival times of frame changes (microseconds after the start) against the ideal ones.
void report(benchmark::State &state, const std::vector<double> &actual,
            const std::vector<double> &ideal)
{
    double sum = 0, worst = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        const double error = actual[i] - ideal[i];
        sum += std::abs(error);
        worst = std::max(worst, std::abs(error));
    }
    state.counters["steps"] = double(actual.size());
    state.counters["mean_step_error_us"] = actual.empty() ? 0 : sum / double(actual.size());
    state.counters["max_step_error_us"] = worst;
    state.counters["final_drift_us"] = actual.empty() ? 0 : actual.back() - ideal.back();
}

void controllerPlayback(benchmark::State &state)
{
    const QList<std::chrono::microseconds> durations =
        decodeGif(playbackGif()).value()->durations();
    const qsizetype frames = durations.size();

    for (auto _ : state) {
        GifController2 controller;
        controller.frameDuraitons = durations;
        std::vector<double> actual, ideal;
        QEventLoop loop;
        QElapsedTimer clock;
        double due = 0;
        qsizetype waited = 0; // the frame whose duration the step just ended waited
        controller.addListener(GifListener{&loop, "record", [&] {
                                               actual.push_back(clock.nsecsElapsed() / 1000.0);
                                               due += double(durations[waited % frames].count());
                                               ideal.push_back(due);
                                               waited = qsizetype(controller.value());
                                               if (int(actual.size()) == kSteps) {
                                                   controller.stop();
                                                   loop.quit();
                                               }
                                           }});
        clock.start();
        controller.repeat(0, double(frames - 1), 1);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        report(state, actual, ideal);
    }
}

void qmoviePlayback(benchmark::State &state)
{
    const QByteArray bytes = playbackGif();
    const QList<std::chrono::microseconds> durations = decodeGif(bytes).value()->durations();
    const qsizetype frames = durations.size();

    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QMovie movie(&buffer, "gif");
        movie.setCacheMode(QMovie::CacheNone);
        std::vector<double> actual, ideal;
        QEventLoop loop;
        QElapsedTimer clock;
        double due = 0;
        int previous = -1;
        QObject::connect(&movie, &QMovie::frameChanged, &loop, [&](int frame) {
            if (previous < 0) { // the first frame is shown at start, not after a wait
                previous = frame;
                clock.start();
                return;
            }
            actual.push_back(clock.nsecsElapsed() / 1000.0);
            due += double(durations[previous % frames].count());
            ideal.push_back(due);
            previous = frame;
            if (int(actual.size()) == kSteps) {
                movie.stop();
                loop.quit();
            }
        });
        movie.start();
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        report(state, actual, ideal);
    }
}

} // namespace

void registerPlaybackBenchmarks()
{
    benchmark::RegisterBenchmark("playback/controller", controllerPlayback)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("playback/qmovie", qmoviePlayback)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
