// gifframes FILE OUTDIR
//
// Decodes FILE with the application's GIF loader, writes every composited frame to
// OUTDIR as 0000.png, 0001.png, ... and prints one line per frame to standard output: its
// display duration in milliseconds. A file the loader refuses gives the loader's error
// text on standard error and exit status 1; wrong arguments give exit status 2.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "gif_compositor.h"
#include "gif_decoder.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: gifframes FILE OUTDIR\n";
        return 2;
    }

    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Cannot read " << args.at(1) << ": " << file.errorString() << '\n';
        return 1;
    }
    const LoadResult<GifFrames> result = decodeGif(file.readAll());
    if (!result.ok()) {
        err << result.errorText() << '\n';
        return 1;
    }

    QDir outDir(args.at(2));
    if (!outDir.mkpath(QStringLiteral("."))) {
        err << "Cannot create " << args.at(2) << '\n';
        return 1;
    }
    const GifFrames &frames = result.value();
    GifCompositor compositor(frames);
    for (qsizetype i = 0; i < frames->frameCount(); ++i) {
        const GifStoredFrame &frame = frames->frame(i);
        const QString name = QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'));
        if (!compositor.composite(i).save(outDir.filePath(name), "PNG")) {
            err << "Cannot write " << outDir.filePath(name) << '\n';
            return 1;
        }
        const auto micros = frame.duration.count();
        if (micros % 1000 == 0)
            out << micros / 1000 << '\n';
        else
            out << QString::number(micros / 1000.0, 'f', 3) << '\n';
    }
    return 0;
}
