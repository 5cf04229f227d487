#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "fetch_gif.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

namespace {

void loadFonts()
{
    for (const char *font : {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
                             ":/fonts/NotoSans-Italic.ttf", ":/fonts/NotoSans-BoldItalic.ttf",
                             ":/fonts/MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    // "NotoSans" is the application's font family: the packaged Noto Sans, with the
    // system's Noto Sans CJK for Chinese text.
    QFont::insertSubstitutions(QStringLiteral("NotoSans"),
                               {QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    QGuiApplication::setFont(QFont(QStringLiteral("NotoSans")));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tesserine"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    loadFonts();

    AssetBundle *bundle = AssetBundle::defaultBundle();
    setGifAssetReader([bundle](const QString &path, QByteArray *bytes, QString *errorText) {
        return bundle->readBytes(path, bytes, errorText);
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    // The minimum window size is asked for once, after start-up, and nothing waits for it.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QTimer::singleShot(0, window, [window] { window->setMinimumSize(QSize(400, 300)); });
    }
    return app.exec();
}
