#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tesserine"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    for (const char *font : {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
                             ":/fonts/NotoSans-Italic.ttf", ":/fonts/NotoSans-BoldItalic.ttf",
                             ":/fonts/MaterialIcons-Regular.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
