// The GIF player's figures, each beside its peer, in one run:
//   - bytes/collection: memory of the decoded collection, ours against whole composited
//     screens (what the player kept before), Qt's reader caching every frame, and giflib's
//     own frame rectangles;
//   - first_frame/*: time from the GIF's bytes to its first frame on a canvas, against
//     QImageReader and QMovie;
//   - random_access/*: composite of a frame picked at random on the collection's
//     960 x 540 GIF, against QMovie caching all frames;
//   - decode/*: decode of all frames, ours against QImageReader and giflib's DGifSlurp
//     (decompression into frame rectangles with nothing composited: the floor);
//   - recording/*: a generated 1920 x 1080 screen recording of 600 whole-screen frames:
//     decode time and store bytes, against giflib's floor and against the frames' own
//     rectangles (what the store would hold without keeping only what changes);
//   - step/*: one frame step of a 4096 x 4096 GIF shown 480 wide, the picture uploaded
//     whole against reduced to its shown size;
//   - playback/*: how late frame changes come, the controller against QMovie.
//
//   bench_gif [--assets=DIR] [--gifs=DIR] [Google Benchmark flags]
// DIR for --assets holds the collection (assets/ of the source tree, the default); --gifs
// names the GIF conformance suite (holding gifs/), else TESSERINE_GIF_CONFORMANCE_DIR from
// the environment, whose GIFs are then decoded too.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstring>

#include "bench_gif.h"
#include "synthetic_gif.h"

namespace
{

QString takeFlag(int *argc, char **argv, const char *flag, QString fallback)
{
    const size_t length = std::strlen(flag);
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], flag, length) == 0)
            fallback = QString::fromLocal8Bit(argv[i] + length);
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return fallback;
}

// A 480 x 360 animation of 60 frames with a 256-colour palette: moving diagonal bands, so
// that the LZW data is neither trivial nor noise, like a screen recording of a drawing.
// The full-HD one is the size the player used to refuse.
QByteArray generatedGif(int width, int height, int frames)
{
    SyntheticGif gif;
    gif.width = width;
    gif.height = height;
    gif.frames = frames;
    gif.paletteColour = [](int i) {
        return GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    };
    gif.delayCentiseconds = [](int) { return 4; };
    gif.pixel = [height](int x, int y, int f) {
        return GifPixelType(((x + y + f * 4) / 6) % 64 + (y * 4 / height) * 64);
    };
    return gif.write();
}

} // namespace

int main(int argc, char **argv)
{
    const QString assets =
        takeFlag(&argc, argv, "--assets=", QStringLiteral(TESSERINE_SOURCE_DIR "/assets"));
    const QString suite =
        takeFlag(&argc, argv, "--gifs=", qEnvironmentVariable("TESSERINE_GIF_CONFORMANCE_DIR"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // QImageReader finds its GIF plugin through it

    const QList<BenchGif> collection = collectionGifs(assets);
    const QList<BenchGif> generated = {
        {QStringLiteral("generated_480x360x60"), generatedGif(480, 360, 60)},
        {QStringLiteral("generated_1920x1080x100"), generatedGif(1920, 1080, 100)}};
    registerStoreBenchmarks(collection, generated);

    QList<BenchGif> decoded = generated + notableGifs(collection);
    if (!suite.isEmpty()) {
        const QDir gifs(suite + QStringLiteral("/gifs"));
        for (const QString &name :
             gifs.entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name)) {
            QFile file(gifs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                decoded.append({name, file.readAll()});
        }
    }
    registerDecodeBenchmarks(decoded);
    registerLargeGifBenchmarks();
    registerPlaybackBenchmarks();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
