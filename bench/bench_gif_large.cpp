// Large GIFs: a 1920 x 1080 screen recording of 600 frames, and a frame step of a GIF far
// larger than the card it is shown in.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_gif.h"
#include "gif_compositor.h"
#include "gif_decoder.h"
#include "picture_reducer.h"
#include "synthetic_gif.h"

namespace
{

constexpr double kMebibyte = 1024.0 * 1024.0;

const QByteArray &recording()
{
    static const QByteArray bytes = screenRecording(1920, 1080, 600);
    return bytes;
}

void recordingOurs(benchmark::State &state)
{
    const QByteArray &bytes = recording();
    qint64 stored = 0, ownRects = 0;
    qsizetype frames = 0;
    for (auto _ : state) {
        const LoadResult<GifFrames> result = decodeGif(bytes);
        if (!result.ok())
            qFatal("recording: %s", qPrintable(result.errorText()));
        stored = result.value()->byteCount();
        frames = result.value()->frameCount();
        ownRects = qint64(1920) * 1080 * frames;
    }
    state.counters["file_MiB"] = double(bytes.size()) / kMebibyte;
    state.counters["frames"] = double(frames);
    state.counters["store_MiB"] = double(stored) / kMebibyte;
    state.counters["own_rects_MiB"] = double(ownRects) / kMebibyte;
}

void recordingFloor(benchmark::State &state)
{
    decodeWithGiflibSlurp(state, recording());
}

// A GIF like the hostile ones: a 4096 x 4096 screen on which 8 frames of 64 x 64 move.
GifFrames hugeScreenSmallFrames()
{
    auto store = std::make_shared<GifFrameStore>();
    auto palette = std::make_shared<GifPalette>();
    for (int i = 0; i < 256; ++i)
        (*palette)[size_t(i)] = qRgb(i, 255 - i, i / 2);
    const int frames = 8;
    for (int k = 0; k < frames; ++k) {
        GifStoredFrame frame;
        frame.duration = std::chrono::milliseconds(100);
        frame.rect = QRect(k * 500, k * 500, 64, 64);
        frame.palette = palette;
        frame.indices = QByteArray(64 * 64, char(k * 30));
        if (k == 0) {
            store->publishFirst(QSize(4096, 4096), std::move(frame));
            store->setFrameCount(frames);
        } else {
            store->publish(std::move(frame));
        }
    }
    return store;
}

// One frame step as the card makes it: the next frame composited, then the picture handed
// to the graphics card, whole or reduced to the 480 x 480 it is shown at. The upload itself
// is counted as one copy of its bytes, the least it costs.
void step(benchmark::State &state, bool reduce)
{
    const GifFrames frames = hugeScreenSmallFrames();
    GifCompositor compositor(frames);
    PictureReducer reducer;
    std::vector<uchar> texture(size_t(4096) * 4096 * 4);
    qsizetype next = 0;
    qint64 uploaded = 0;
    for (auto _ : state) {
        const QImage &picture = compositor.composite(next);
        const QRect changed = compositor.takeChanged();
        const QImage &upload = reduce ? reducer.reduce(picture, changed, QSize(480, 480)) : picture;
        std::memcpy(texture.data(), upload.constBits(), size_t(upload.sizeInBytes()));
        benchmark::DoNotOptimize(texture.data());
        uploaded = upload.sizeInBytes();
        next = (next + 1) % frames->frameCount();
    }
    state.counters["upload_MiB"] = double(uploaded) / kMebibyte;
}

} // namespace

void registerLargeGifBenchmarks()
{
    benchmark::RegisterBenchmark("recording/ours/1920x1080x600", recordingOurs)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("recording/giflib_floor/1920x1080x600", recordingFloor)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("step/whole_upload/4096x4096_in_480", step, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("step/reduced_upload/4096x4096_in_480", step, true)
        ->Unit(benchmark::kMicrosecond);
}
