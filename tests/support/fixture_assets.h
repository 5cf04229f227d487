#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads `fileName` from the test data folder `folder` the way an asset reader does: the
// bytes, or false and the error text the asset bundle gives for an asset it cannot read
// (naming `assetPath`, the path the code asked for).
inline bool readFixtureAsset(const QString &folder, const QString &fileName,
                             const QString &assetPath, QByteArray *bytes, QString *errorText)
{
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("Unable to load asset: \"%1\".").arg(assetPath);
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// The same, for an asset path that is the file's path inside the folder.
inline bool readFixtureAsset(const QString &folder, const QString &assetPath, QByteArray *bytes,
                             QString *errorText)
{
    return readFixtureAsset(folder, assetPath, assetPath, bytes, errorText);
}
