#include "frame_export.h"

#include "gif_image.h"

#include <QFileInfo>

QString FrameExport::defaultFileName(const QString &assetPath, int frame)
{
    const QString base = QFileInfo(assetPath).completeBaseName();
    const QString name = base.isEmpty() ? QStringLiteral("picture") : base;
    if (frame < 1)
        return name + QLatin1String(".png");
    return QStringLiteral("%1-frame-%2.png").arg(name).arg(frame);
}

QImage FrameExport::pictureOf(GifImage *image, int frame, const QUrl &url)
{
    if (image)
        return image->framePicture(frame - 1);
    const QString path =
        url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    return path.isEmpty() ? QImage() : QImage(path);
}
