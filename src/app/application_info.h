#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Who the application is. The name and version are the CMake project's and the id is the
// build's TESSERINE_APP_ID: the window, the About dialog and --version read them here, and
// the desktop matches the window to its installed desktop entry by the id.
class ApplicationInfo : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The application's name, "Tesserine".
    Q_PROPERTY(QString name READ name CONSTANT)
    /// The release version, "major.minor.patch".
    Q_PROPERTY(QString version READ version CONSTANT)
    /// The reverse-DNS application id: the name of the desktop entry, the icon and the
    /// AppStream metainfo.
    Q_PROPERTY(QString id READ id CONSTANT)

public:
    explicit ApplicationInfo(QObject *parent = nullptr);

    static QString name();
    static QString version();
    static QString id();

    // Gives the running application its name, version and desktop file name. Needs no
    // application object, so --version can be answered before any exists.
    static void apply();
};
