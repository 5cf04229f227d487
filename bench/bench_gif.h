#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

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
// Frame timing of the controller against QMovie.
void registerPlaybackBenchmarks();
