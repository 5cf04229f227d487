#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include "app_fonts.h"
#include "application_icon.h"
#include "application_info.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "fetch_gif.h"
#include "window_geometry.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

int main(int argc, char *argv[])
{
    ApplicationInfo::apply();
    QGuiApplication app(argc, argv);
    QGuiApplication::setWindowIcon(applicationIcon());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useApplicationFonts();

    AssetBundle *bundle = AssetBundle::instance();
    GifAssetSource gifAssets([bundle](const QString &path) { return bundle->read(path); });
    GifAssetSource::setInstance(&gifAssets);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
    const QRect geometry =
        window_geometry::initialGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    engine.setInitialProperties({{QStringLiteral("x"), geometry.x()},
                                 {QStringLiteral("y"), geometry.y()},
                                 {QStringLiteral("width"), geometry.width()},
                                 {QStringLiteral("height"), geometry.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    // The minimum window size is asked for once, after start-up, and nothing waits for it.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QTimer::singleShot(0, window,
                           [window] { window->setMinimumSize(window_geometry::minimumSize); });
    }
    return app.exec();
}
