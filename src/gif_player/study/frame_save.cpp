#include "frame_save.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

namespace FrameSave
{

Target target(const QString &folder, const QString &name)
{
    QString file = name.trimmed();
    if (file.isEmpty())
        return {{}, QStringLiteral("请输入文件名"), false};
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) ||
        QDir::isAbsolutePath(file))
        return {{}, QStringLiteral("文件名不能含有文件夹：%1").arg(file), false};
    if (file == QLatin1String(".") || file == QLatin1String(".."))
        return {{}, QStringLiteral("不能用作文件名：%1").arg(file), false};
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        file += QLatin1String(".png");
    const QString place = folder.trimmed();
    const QFileInfo dir(place);
    if (place.isEmpty() || !dir.isAbsolute() || !dir.isDir())
        return {{}, QStringLiteral("没有这个文件夹：%1").arg(place), false};
    const QString path = QDir(dir.absoluteFilePath()).filePath(file);
    const QFileInfo existing(path);
    if (existing.isDir())
        return {{}, QStringLiteral("已有同名的文件夹：%1").arg(path), false};
    return {path, {}, existing.exists()};
}

QString writePng(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法保存到 %1：%2").arg(path, file.errorString());
    if (!picture.save(&file, "PNG") || !file.commit())
        return QStringLiteral("无法保存到 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace FrameSave

QString SaveFolderMemory::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return folder;
}
