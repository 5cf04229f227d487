#include "application_icon.h"

#include "application_info.h"

#include <QDirIterator>

QIcon applicationIcon()
{
    QIcon icon;
    const QString fileName = ApplicationInfo::id() + QStringLiteral(".png");
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString path = sizes.next() + QStringLiteral("/apps/") + fileName;
        if (QFile::exists(path))
            icon.addFile(path);
    }
    return icon;
}
