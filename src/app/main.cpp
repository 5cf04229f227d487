#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include "app_fonts.h"
#include "app_log.h"
#include "application_icon.h"
#include "application_info.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "background_work.h"
#include "command_line.h"
#include "fetch_gif.h"
#include "no_disk_caches.h"
#include "start_tutorial.h"
#include "ui_heartbeat.h"
#include "window_geometry.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

namespace
{

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    ApplicationInfo::apply();
    // --help, --version and a malformed number are answered without a GUI, so that they
    // work with no display.
    if (CommandLine::needsNoWindow(argumentsOf(argc, argv))) {
        QCoreApplication app(argc, argv);
        return CommandLine::parse(QCoreApplication::arguments()).report();
    }

    no_disk_caches::apply();
    QGuiApplication app(argc, argv);
    // Goes just before the application object: workers still building a page or decoding a
    // GIF are stopped and waited for while the fonts they may use are still there.
    BackgroundWorkStop stopWorkers;
    // Parsed again: the application has taken Qt's own options out of the arguments.
    const CommandLine commandLine = CommandLine::parse(QCoreApplication::arguments());
    if (commandLine.action() != CommandLine::Action::OpenWindow)
        return commandLine.report();

    UiHeartbeat::startIfRequested(&app);
    // A worker that laid a document out keeps, for as long as it lives, its own copy of every
    // font it used: the font files mapped again and their glyph caches. Once a page is built it
    // has nothing left to do, so it ends after a short rest instead of Qt's half a minute.
    QThreadPool::globalInstance()->setExpiryTimeout(2000);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useApplicationFonts();

    AssetBundle *bundle = AssetBundle::instance();
    GifAssetSource gifAssets([bundle](const QString &path) { return bundle->read(path); });
    GifAssetSource::setInstance(&gifAssets);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect geometry = window_geometry::initialGeometry(available);
    QVariantMap windowProperties{{QStringLiteral("x"), geometry.x()},
                                 {QStringLiteral("y"), geometry.y()},
                                 {QStringLiteral("width"), geometry.width()},
                                 {QStringLiteral("height"), geometry.height()}};
    const bool workAreaKnown = QGuiApplication::platformName() != QLatin1String("wayland");
    if (window_geometry::startsMaximized(available, workAreaKnown))
        windowProperties.insert(QStringLiteral("visibility"), QWindow::Maximized);
    engine.setInitialProperties(windowProperties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject *root = engine.rootObjects().constFirst();

    if (auto *window = qobject_cast<QQuickWindow *>(root)) {
        // The minimum window size is asked for once, after start-up, and nothing waits for it.
        QTimer::singleShot(0, window,
                           [window] { window->setMinimumSize(window_geometry::minimumSize); });
        // The icon follows the first frame: reading its pictures loads every image format's
        // plugin to tell their format, which the first look at the window need not wait for.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [] { QGuiApplication::setWindowIcon(applicationIcon()); }, Qt::SingleShotConnection);
    }

    // A tutorial number can be checked only against the loaded catalogue; one it does not
    // have ends the run as a mistyped command line does.
    StartTutorial start(commandLine.tutorialNumber());
    if (commandLine.tutorialNumber() > 0) {
        QObject::connect(&start, &StartTutorial::failed, &app,
                         [&commandLine](const QString &message) {
                             QCoreApplication::exit(commandLine.rejected(message).report());
                         });
        if (!start.followHomePage(root))
            qCWarning(appLog, "no home page: the tutorial number is ignored");
    }
    return app.exec();
}
