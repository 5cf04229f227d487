#include "no_disk_caches.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

namespace no_disk_caches
{

QList<Setting> environmentFor(const QProcessEnvironment &current, uint userId)
{
    QList<Setting> settings{{"MESA_SHADER_CACHE_DISABLE", "true"}};
    if (current.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        QString runtime = current.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty())
            runtime = QStringLiteral("/run/user/%1").arg(userId);
        const QString bus = runtime + QStringLiteral("/bus");
        // Where the bus library looks first of its own accord; it is named only when nothing
        // is there, so that the library cannot go on to launch a bus.
        if (!QFileInfo::exists(bus))
            settings.append({"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(bus)});
    }
    return settings;
}

void apply()
{
    for (const Setting &setting :
         environmentFor(QProcessEnvironment::systemEnvironment(), uint(::getuid())))
        qputenv(setting.name.constData(), setting.value);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

} // namespace no_disk_caches
