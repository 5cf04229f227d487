#include "frame_export.h"

#include "gif_image.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

QString FrameExport::defaultFileName(const QString &assetPath, int frame)
{
    const QString base = QFileInfo(assetPath).completeBaseName();
    const QString name = base.isEmpty() ? QStringLiteral("picture") : base;
    if (frame < 1)
        return name + QLatin1String(".png");
    return QStringLiteral("%1-frame-%2.png").arg(name).arg(frame);
}

QUrl FrameExport::defaultSaveFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(folder);
}

QUrl FrameExport::defaultSaveUrl(const QString &assetPath, int frame)
{
    return QUrl::fromLocalFile(defaultSaveFolder().toLocalFile() + QLatin1Char('/') +
                               defaultFileName(assetPath, frame));
}

QImage FrameExport::pictureOf(GifImage *image, int frame, const QUrl &url)
{
    if (image)
        return image->framePicture(frame - 1);
    const QString path =
        url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    return path.isEmpty() ? QImage() : QImage(path);
}

QString FrameExport::copy(GifImage *image, int frame, const QUrl &url)
{
    const QImage picture = pictureOf(image, frame, url);
    if (picture.isNull())
        return QStringLiteral("没有可复制的图像");
    QGuiApplication::clipboard()->setImage(picture);
    return {};
}

QString FrameExport::save(GifImage *image, int frame, const QUrl &url, const QUrl &destination)
{
    const QImage picture = pictureOf(image, frame, url);
    if (picture.isNull())
        return QStringLiteral("没有可保存的图像");
    return savePng(picture,
                   destination.isLocalFile() ? destination.toLocalFile() : destination.toString());
}

QString FrameExport::savePng(const QImage &picture, const QString &path)
{
    // Written whole or not at all: a failed save leaves no half-written file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法保存到 %1：%2").arg(path, file.errorString());
    if (!picture.save(&file, "PNG") || !file.commit())
        return QStringLiteral("无法保存到 %1：%2").arg(path, file.errorString());
    return {};
}
