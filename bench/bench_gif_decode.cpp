// Decode of all frames: the application's decoder against Qt's own GIF reader
// (QImageReader) and against giflib's DGifSlurp, which only decompresses every frame into
// its own rectangle: the least any decoder built on giflib pays.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageReader>

#include <gif_lib.h>

#include <cstring>

#include "bench_gif.h"
#include "gif_decoder.h"

namespace
{

void decodeWithOurLoader(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype frames = 0;
    for (auto _ : state) {
        const LoadResult<GifFrames> result = decodeGif(bytes);
        frames = result.ok() ? result.value()->frameCount() : 0;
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

struct MemorySource {
    const QByteArray *bytes;
    qsizetype position;
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int length)
{
    auto *source = static_cast<MemorySource *>(gif->UserData);
    const qsizetype count = qMin<qsizetype>(length, source->bytes->size() - source->position);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, source->bytes->constData() + source->position, size_t(count));
    source->position += count;
    return int(count);
}

} // namespace

void decodeWithGiflibSlurp(benchmark::State &state, const QByteArray &bytes)
{
    qsizetype frames = 0;
    for (auto _ : state) {
        MemorySource source{&bytes, 0};
        int error = 0;
        GifFileType *gif = DGifOpen(&source, readFromMemory, &error);
        if (gif && DGifSlurp(gif) == GIF_OK)
            frames = gif->ImageCount;
        benchmark::DoNotOptimize(gif);
        if (gif)
            DGifCloseFile(gif, &error);
    }
    state.counters["frames"] = double(frames);
}

qint64 giflibRectangleBytes(const QByteArray &bytes)
{
    MemorySource source{&bytes, 0};
    int error = 0;
    qint64 total = 0;
    GifFileType *gif = DGifOpen(&source, readFromMemory, &error);
    if (gif && DGifSlurp(gif) == GIF_OK) {
        for (int k = 0; k < gif->ImageCount; ++k)
            total +=
                qint64(gif->SavedImages[k].ImageDesc.Width) * gif->SavedImages[k].ImageDesc.Height;
    }
    if (gif)
        DGifCloseFile(gif, &error);
    return total;
}

void registerDecodeBenchmarks(const QList<BenchGif> &gifs)
{
    for (const BenchGif &gif : gifs) {
        const std::string label = gif.name.toStdString();
        benchmark::RegisterBenchmark(("decode/ours/" + label).c_str(), decodeWithOurLoader,
                                     gif.bytes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("decode/qimagereader/" + label).c_str(),
                                     decodeWithQImageReader, gif.bytes)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("decode/floor_giflib_slurp/" + label).c_str(),
                                     decodeWithGiflibSlurp, gif.bytes)
            ->Unit(benchmark::kMicrosecond);
    }
}
