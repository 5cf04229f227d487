#include "application_info.h"

#include <QGuiApplication>

// TESSERINE_APPLICATION_NAME, _VERSION and _ID are defined for this file alone by
// src/CMakeLists.txt, so that a new version rebuilds nothing else.

ApplicationInfo::ApplicationInfo(QObject *parent) : QObject(parent) {}

QString ApplicationInfo::name()
{
    return QStringLiteral(TESSERINE_APPLICATION_NAME);
}

QString ApplicationInfo::version()
{
    return QStringLiteral(TESSERINE_APPLICATION_VERSION);
}

QString ApplicationInfo::id()
{
    return QStringLiteral(TESSERINE_APPLICATION_ID);
}

void ApplicationInfo::apply()
{
    QCoreApplication::setApplicationName(name());
    QCoreApplication::setApplicationVersion(version());
    // Wayland compositors and desktop shells match the window to its desktop entry, and so
    // to its icon and name in the task switcher, by this id.
    QGuiApplication::setDesktopFileName(id());
}
