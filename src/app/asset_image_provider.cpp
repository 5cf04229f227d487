#include "asset_image_provider.h"

#include "app_log.h"
#include "asset_bundle.h"

#include <QBuffer>
#include <QImageReader>

AssetImageProvider::AssetImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    LoadResult<QByteArray> read = AssetBundle::instance()->read(id);
    if (!read.ok()) {
        qCWarning(appLog).noquote() << read.errorText();
        return {};
    }
    QByteArray bytes = std::move(read).value();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage largest;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    }
    if (!largest.isNull() && requestedSize.isValid())
        largest = largest.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = largest.size();
    return largest;
}
