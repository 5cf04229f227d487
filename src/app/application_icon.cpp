#include "application_icon.h"

#include "application_info.h"

#include <QDirIterator>
#include <QFileInfo>

QIcon applicationIcon()
{
    QIcon icon;
    const QString fileName = ApplicationInfo::id() + QStringLiteral(".png");
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString folder = sizes.next();
        const QString path = folder + QStringLiteral("/apps/") + fileName;
        // The size is the folder's name ("48x48"). Given, it lets the icon read each picture
        // only when that size is drawn, not every picture at start-up.
        const QStringList size = QFileInfo(folder).fileName().split(QLatin1Char('x'));
        if (QFile::exists(path))
            icon.addFile(path, QSize(size.value(0).toInt(), size.value(1).toInt()));
    }
    return icon;
}
