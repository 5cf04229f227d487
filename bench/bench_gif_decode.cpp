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

#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "gif_decoder.h"

namespace
{

int writeToByteArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// A 480 x 360 animation of 60 frames with a 256-colour palette: moving diagonal bands,
// so that the LZW data is neither trivial nor noise, like a screen recording of a drawing.
QByteArray generatedGif()
{
    constexpr int width = 480, height = 360, frames = 60;
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, writeToByteArray, &error);
    ColorMapObject *palette = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        palette->Colors[i] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, palette);
    std::vector<GifPixelType> line(width);
    for (int f = 0; f < frames; ++f) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 4;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                line[size_t(x)] = GifPixelType(((x + y + f * 4) / 6) % 64 + (y / 90) * 64);
            EGifPutLine(gif, line.data(), width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(palette);
    return bytes;
}

void decodeWithOurLoader(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype frames = 0;
    for (auto _ : state) {
        const GifDecodeResult result = decodeGif(bytes);
        frames = result.frames.size();
        benchmark::DoNotOptimize(result.frames.data());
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
