// Decode time of the application's GIF loader against Qt's own GIF reader (QImageReader)
// on the same files: the GIFs of the conformance suite, when its folder is given, and a
// larger generated animation. Each file gets two benchmarks registered side by side.
//
//   bench_gif_decode [--gifs=DIR] [Google Benchmark flags]
// DIR is the suite's folder (holding gifs/); without the flag TESSERINE_GIF_CONFORMANCE_DIR
// from the environment is used, and without either only the generated GIF is measured.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <cstring>
#include <vector>

#include "gif_decoder.h"
#include "synthetic_gif.h"

namespace
{

// A 480 x 360 animation of 60 frames with a 256-colour palette: moving diagonal bands,
// so that the LZW data is neither trivial nor noise, like a screen recording of a drawing.
QByteArray generatedGif()
{
    SyntheticGif gif;
    gif.width = 480;
    gif.height = 360;
    gif.frames = 60;
    gif.paletteColour = [](int i) {
        return GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    };
    gif.delayCentiseconds = [](int) { return 4; };
    gif.pixel = [](int x, int y, int f) {
        return GifPixelType(((x + y + f * 4) / 6) % 64 + (y / 90) * 64);
    };
    return gif.write();
}

void decodeWithOurLoader(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype frames = 0;
    for (auto _ : state) {
        const LoadResult<QList<GifFrame>> result = decodeGif(bytes);
        frames = result.ok() ? result.value().size() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["frames"] = double(frames);
}

void decodeWithQImageReader(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype frames = 0;
    for (auto _ : state) {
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
        frames = images.size();
        benchmark::DoNotOptimize(images.data());
    }
    state.counters["frames"] = double(frames);
}

void registerPair(const QString &name, const QByteArray &bytes)
{
    const std::string label = name.toStdString();
    benchmark::RegisterBenchmark(("ours/" + label).c_str(), decodeWithOurLoader, bytes)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("qt/" + label).c_str(), decodeWithQImageReader, bytes)
        ->Unit(benchmark::kMicrosecond);
}

QString takeGifsFlag(int *argc, char **argv)
{
    QString dir = qEnvironmentVariable("TESSERINE_GIF_CONFORMANCE_DIR");
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--gifs=", 7) == 0)
            dir = QString::fromLocal8Bit(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return dir;
}

} // namespace

int main(int argc, char **argv)
{
    const QString suite = takeGifsFlag(&argc, argv);
    QCoreApplication app(argc, argv); // QImageReader finds its GIF plugin through it

    registerPair(QStringLiteral("generated_480x360x60"), generatedGif());
    if (!suite.isEmpty()) {
        QDir gifs(suite + QStringLiteral("/gifs"));
        for (const QString &name :
             gifs.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name)) {
            QFile file(gifs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                registerPair(name, file.readAll());
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
