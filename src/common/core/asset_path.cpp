#include "asset_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QString> bundlePath(const QString &assetPath)
{
    if (assetPath.isEmpty() || assetPath.startsWith(QLatin1Char('/')) ||
        assetPath.contains(QLatin1Char(':')) || assetPath.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QString cleaned = QDir::cleanPath(assetPath);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")))
        return std::nullopt;
    return cleaned;
}

LoadResult<QByteArray> readBundleFile(const QString &root, const QString &assetPath)
{
    const auto unreadable = [&assetPath] {
        return LoadResult<QByteArray>::failure(
            QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath));
    };
    const std::optional<QString> path = bundlePath(assetPath);
    if (!path)
        return unreadable();
    const QString separator = root.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    QFile file(root + separator + *path);
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return unreadable();
    return LoadResult<QByteArray>::success(file.readAll());
}
