// Ends the application while a worker is in the middle of a long job, as a learner does who
// closes the window while a page is still being built. Run by test_quit_during_build.
// Usage: quit_probe lists|links|gif
// Prints, after the application object has gone, how many frames the GIF job decoded and
// how long the end took from the moment the event loop was left.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <gif_lib.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "background_work.h"
#include "gif_decoder.h"
#include "gif_frame_store.h"
#include "markdown_build.h"
#include "markdown_style_sheet.h"

namespace
{

QString deepListsAndQuotes()
{
    QString markdown;
    for (int i = 0; i < 1000; ++i)
        markdown += QString(i * 2, QLatin1Char(' ')) + QStringLiteral("- level %1\n").arg(i);
    markdown += QLatin1Char('\n');
    for (int i = 0; i < 1000; ++i)
        markdown += QStringLiteral("> ");
    return markdown + QStringLiteral("deep\n");
}

QString manyLinks()
{
    QString markdown;
    for (int i = 0; i < 50'000; ++i)
        markdown += QStringLiteral("[link %1](https://example.org/%1) ").arg(i);
    return markdown;
}

int appendBytes(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

// Full frames of a pattern that compresses badly, so that each takes a while to decode.
QByteArray slowGif(int side, int frames)
{
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, appendBytes, &error);
    ColorMapObject *palette = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        palette->Colors[i] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i)};
    EGifPutScreenDesc(gif, side, side, 8, 0, palette);
    std::vector<GifPixelType> line(size_t(side), 0);
    for (int f = 0; f < frames; ++f) {
        EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                line[size_t(x)] = GifPixelType((x * 7919 + y * 104729 + f * 31) % 251);
            EGifPutLine(gif, line.data(), side);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(palette);
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray job = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    constexpr int gifFrames = 300;
    std::atomic<qsizetype> decoded{0};
    int code = 0;
    QElapsedTimer ending;
    {
        QGuiApplication app(argc, argv);
        BackgroundWorkStop stopWorkers;
        QFuture<void> decode;
        QFuture<std::shared_ptr<MarkdownBuild>> build;
        if (job == "gif") {
            const QByteArray bytes = slowGif(500, gifFrames);
            decode = QtConcurrent::run([bytes, &decoded, &app] {
                GifFrameStore store;
                decodeGifInto(bytes, store, [&decoded, &app](qsizetype count) {
                    decoded = count;
                    if (count == 1)
                        QMetaObject::invokeMethod(&app, &QCoreApplication::quit);
                });
            });
        } else {
            const QString markdown = job == "lists" ? deepListsAndQuotes() : manyLinks();
            build = startMarkdownBuild(markdown, createMarkdownStyleSheet({}), {1280, QString()});
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
        code = app.exec();
        ending.start();
    }
    std::printf("decoded %lld of %d\nended %lld ms after the event loop\n",
                qlonglong(decoded.load()), gifFrames, qlonglong(ending.elapsed()));
    return code;
}
