#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <benchmark/benchmark.h>

// One GIF the benchmarks measure, by name.
struct BenchGif {
    QString name;
    QByteArray bytes;
};

// The GIFs of the collection under `assetsDir`, sorted by path.
QList<BenchGif> collectionGifs(const QString &assetsDir);

// The collection's GIF with the most frames and the one with the largest screen.
QList<BenchGif> notableGifs(const QList<BenchGif> &collection);

// Decode of all frames: ours, Qt's reader and giflib's own floor, side by side, for each GIF.
void registerDecodeBenchmarks(const QList<BenchGif> &gifs);
// Store size of the whole collection, random access and time to the first frame.
void registerStoreBenchmarks(const QList<BenchGif> &collection, const QList<BenchGif> &large);
// Every frame decompressed by giflib's DGifSlurp into its own rectangle: the floor.
void decodeWithGiflibSlurp(benchmark::State &state, const QByteArray &bytes);
// Bytes of every frame's own rectangle at one byte a pixel, as giflib reads them.
qint64 giflibRectangleBytes(const QByteArray &bytes);
// A 1920 x 1080 x 600 screen recording: decode time and store bytes; and the cost of one
// frame step of a 4096 x 4096 GIF shown 480 wide, uploaded whole or reduced.
void registerLargeGifBenchmarks();
// Frame timing of the controller against QMovie.
void registerPlaybackBenchmarks();
