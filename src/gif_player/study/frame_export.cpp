#include "frame_export.h"

#include "gif_frame_source.h"

#include <QFileInfo>

QString FrameExport::defaultFileName(const QString &assetPath, int frame)
{
    const QString base = QFileInfo(assetPath).completeBaseName();
    const QString name = base.isEmpty() ? QStringLiteral("picture") : base;
    if (frame < 1)
        return name + QLatin1String(".png");
    return QStringLiteral("%1-frame-%2.png").arg(name).arg(frame);
}

QImage FrameExport::pictureOf(GifPlayer *player, int frame, const QUrl &url)
{
    if (player) {
        GifFrameSource *source = GifFrameSource::of(player);
        return source ? source->framePicture(frame - 1) : QImage();
    }
    const QString path =
        url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    return path.isEmpty() ? QImage() : QImage(path);
}
