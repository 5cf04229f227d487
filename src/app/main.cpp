#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "app_fonts.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "fetch_gif.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tesserine"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useApplicationFonts();

    AssetBundle *bundle = AssetBundle::instance();
    GifAssetSource gifAssets([bundle](const QString &path) { return bundle->read(path); });
    GifAssetSource::setInstance(&gifAssets);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    // The minimum window size is asked for once, after start-up, and nothing waits for it.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QTimer::singleShot(0, window, [window] { window->setMinimumSize(QSize(400, 300)); });
    }
    return app.exec();
}
