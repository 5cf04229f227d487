#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "load_result.h"

// Reads `fileName` from the test data folder `folder` the way an asset reader does: the
// bytes, or the error text the asset bundle gives for an asset it cannot read (naming
// `assetPath`, the path the code asked for).
inline LoadResult<QByteArray> readFixtureAsset(const QString &folder, const QString &fileName,
                                               const QString &assetPath)
{
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return LoadResult<QByteArray>::failure(
            QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath));
    }
    return LoadResult<QByteArray>::success(file.readAll());
}

// The same, for an asset path that is the file's path inside the folder.
inline LoadResult<QByteArray> readFixtureAsset(const QString &folder, const QString &assetPath)
{
    return readFixtureAsset(folder, assetPath, assetPath);
}
