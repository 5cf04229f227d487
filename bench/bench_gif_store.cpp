// Memory of the decoded collection, time to the first frame and random access, each beside
// Qt's own GIF reading. See bench_main.cpp for what each figure means.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMovie>

#include <chrono>
#include <random>

#include "bench_gif.h"
#include "gif_compositor.h"
#include "gif_decoder.h"

namespace
{

constexpr double kMebibyte = 1024.0 * 1024.0;

GifFrames decodeOrDie(const BenchGif &gif)
{
    const LoadResult<GifFrames> result = decodeGif(gif.bytes);
    if (!result.ok())
        qFatal("%s: %s", qPrintable(gif.name), qPrintable(result.errorText()));
    return result.value();
}

QList<QImage> readAllWithQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QList<QImage> images;
    while (reader.canRead()) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(image);
    }
    return images;
}

// One row with every figure: the store against what others keep for the same frames.
void collectionBytes(benchmark::State &state, const QList<BenchGif> &collection)
{
    qint64 ours = 0, composited = 0, qtCacheAll = 0, rectangles = 0;
    for (auto _ : state) {
        ours = composited = qtCacheAll = rectangles = 0;
        for (const BenchGif &gif : collection) {
            const GifFrames frames = decodeOrDie(gif);
            ours += frames->byteCount();
            const QSize screen = frames->screenSize();
            composited += qint64(screen.width()) * screen.height() * 4 * frames->frameCount();
            rectangles += giflibRectangleBytes(gif.bytes);
            for (const QImage &image : readAllWithQt(gif.bytes))
                qtCacheAll += image.sizeInBytes();
        }
    }
    state.counters["gifs"] = double(collection.size());
    state.counters["ours_MiB"] = double(ours) / kMebibyte;
    state.counters["composited_MiB"] = double(composited) / kMebibyte;
    state.counters["qt_cache_all_MiB"] = double(qtCacheAll) / kMebibyte;
    state.counters["giflib_rects_MiB"] = double(rectangles) / kMebibyte;
}

// From the bytes to the first frame on a canvas, the decode of the rest left running as
// the player leaves it to its worker thread.
void firstFrameOurs(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        GifFrameStore store;
        GifCompositor compositor(GifFrames(&store, [](const GifFrameStore *) {}));
        QElapsedTimer clock;
        double seconds = 0;
        clock.start();
        decodeGifInto(bytes, store, [&](qsizetype decoded) {
            if (decoded == 1) {
                benchmark::DoNotOptimize(compositor.composite(0).constBits());
                seconds = double(clock.nsecsElapsed()) / 1e9;
            }
        });
        state.SetIterationTime(seconds);
    }
}

void firstFrameQImageReader(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QElapsedTimer clock;
        clock.start();
        QImageReader reader(&buffer, "gif");
        const QImage first = reader.read();
        benchmark::DoNotOptimize(first.constBits());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void firstFrameQMovie(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QElapsedTimer clock;
        clock.start();
        QMovie movie(&buffer, "gif");
        movie.jumpToFrame(0);
        benchmark::DoNotOptimize(movie.currentImage().constBits());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

// Frames in a fixed random order, the same for every contender.
std::vector<int> randomFrames(int count)
{
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pick(0, count - 1);
    std::vector<int> frames(4096);
    for (int &frame : frames)
        frame = pick(random);
    return frames;
}

void randomAccessOurs(benchmark::State &state, const GifFrames &frames)
{
    GifCompositor compositor(frames);
    const std::vector<int> order = randomFrames(int(frames->frameCount()));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(compositor.composite(order[next++ % order.size()]).constBits());
    }
}

void nextFrameOurs(benchmark::State &state, const GifFrames &frames)
{
    GifCompositor compositor(frames);
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(compositor.composite(next).constBits());
        next = (next + 1) % frames->frameCount();
    }
}

void randomAccessQMovie(benchmark::State &state, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QMovie movie(&buffer, "gif");
    movie.setCacheMode(QMovie::CacheAll);
    const std::vector<int> order = randomFrames(movie.frameCount());
    for (int k = 0; k < movie.frameCount(); ++k) // every frame cached before timing
        movie.jumpToFrame(k);
    size_t next = 0;
    for (auto _ : state) {
        movie.jumpToFrame(order[next++ % order.size()]);
        benchmark::DoNotOptimize(movie.currentImage().constBits());
    }
}

} // namespace

QList<BenchGif> collectionGifs(const QString &assetsDir)
{
    QList<BenchGif> gifs;
    QDirIterator it(assetsDir, {QStringLiteral("*.gif")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            gifs.append({QDir(assetsDir).relativeFilePath(file.fileName()), file.readAll()});
    }
    std::sort(gifs.begin(), gifs.end(),
              [](const BenchGif &a, const BenchGif &b) { return a.name < b.name; });
    return gifs;
}

QList<BenchGif> notableGifs(const QList<BenchGif> &collection)
{
    const BenchGif *longest = nullptr, *largest = nullptr;
    qsizetype mostFrames = 0;
    qint64 mostPixels = 0;
    for (const BenchGif &gif : collection) {
        const GifFrames frames = decodeOrDie(gif);
        const qint64 pixels = qint64(frames->screenSize().width()) * frames->screenSize().height();
        if (frames->frameCount() > mostFrames) {
            mostFrames = frames->frameCount();
            longest = &gif;
        }
        if (pixels > mostPixels) {
            mostPixels = pixels;
            largest = &gif;
        }
    }
    QList<BenchGif> notable;
    if (longest)
        notable.append(*longest);
    if (largest && largest != longest)
        notable.append(*largest);
    return notable;
}

void registerStoreBenchmarks(const QList<BenchGif> &collection, const QList<BenchGif> &large)
{
    benchmark::RegisterBenchmark("bytes/collection", collectionBytes, collection)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    const QList<BenchGif> firstFrameGifs = notableGifs(collection) + large;
    for (const BenchGif &gif : firstFrameGifs) {
        const std::string label = gif.name.toStdString();
        benchmark::RegisterBenchmark(("first_frame/ours/" + label).c_str(), firstFrameOurs,
                                     gif.bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("first_frame/qimagereader/" + label).c_str(),
                                     firstFrameQImageReader, gif.bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("first_frame/qmovie/" + label).c_str(), firstFrameQMovie,
                                     gif.bytes)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }

    const QList<BenchGif> notable = notableGifs(collection);
    if (notable.isEmpty())
        return;
    const BenchGif &largest = notable.last();
    const GifFrames frames = decodeOrDie(largest);
    const std::string label = largest.name.toStdString();
    benchmark::RegisterBenchmark(("random_access/ours/" + label).c_str(), randomAccessOurs, frames)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("random_access/qmovie_cache_all/" + label).c_str(),
                                 randomAccessQMovie, largest.bytes)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("next_frame/ours/" + label).c_str(), nextFrameOurs, frames)
        ->Unit(benchmark::kMicrosecond);
}
