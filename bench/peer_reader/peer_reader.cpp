// The peer the start-up and scroll benchmarks measure the application against: a reader of
// the same collection written the way a stock Qt Quick application would be, with nothing of
// the application's own: Material controls, a GridView of covers on the home page, each
// document shown as a ListView of pieces, its text in read-only TextEdits that render
// Markdown themselves and its GIFs in AnimatedImage.
//
//   bench_peer_reader [--assets=DIR] [--open=N]
// DIR holds assets/ (the source tree by default); N opens tutorial N at start.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QUrl>

namespace
{

// The collection as the pages read it: the catalogue's entries, and a document cut into
// pieces at its pictures, as a stock reader would feed a list view.
class Library : public QObject
{
    Q_OBJECT

public:
    explicit Library(const QString &root) : m_root(root)
    {
        QFile file(m_root.filePath(QStringLiteral("assets/tutorials/tlist.json")));
        if (file.open(QIODevice::ReadOnly))
            m_catalogue = QJsonDocument::fromJson(file.readAll()).array();
    }

    Q_INVOKABLE QVariantList tutorials() const
    {
        QVariantList list;
        for (const QJsonValue &entry : m_catalogue) {
            const QString content = entry.toObject().value(QStringLiteral("content")).toString();
            list.append(QVariantMap{
                {QStringLiteral("title"), entry.toObject().value(QStringLiteral("title"))},
                {QStringLiteral("cover"),
                 QUrl::fromLocalFile(m_root.filePath(content + QStringLiteral("/cover.jpg")))}});
        }
        return list;
    }

    // Text pieces hold Markdown up to the next picture; a picture line is a piece of its own.
    Q_INVOKABLE QVariantList pieces(int index) const
    {
        const QString content =
            m_catalogue.at(index).toObject().value(QStringLiteral("content")).toString();
        QFile file(m_root.filePath(content + QStringLiteral("/t.md")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression picture(QStringLiteral(R"(^!\[[^\]]*\]\(([^)]+)\)\s*$)"));
        QVariantList list;
        QString text;
        const auto flushText = [&] {
            if (!text.trimmed().isEmpty())
                list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("text")},
                                        {QStringLiteral("text"), text}});
            text.clear();
        };
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = picture.match(line);
            if (!match.hasMatch()) {
                text += line + QLatin1Char('\n');
                continue;
            }
            flushText();
            const QString path = match.captured(1);
            list.append(QVariantMap{
                {QStringLiteral("kind"), path.endsWith(QLatin1String(".gif"))
                                             ? QStringLiteral("gif")
                                             : QStringLiteral("image")},
                {QStringLiteral("source"), QUrl::fromLocalFile(m_root.filePath(path))}});
        }
        flushText();
        return list;
    }

private:
    QDir m_root;
    QJsonArray m_catalogue;
};

QString flagValue(const QStringList &arguments, const QString &flag, const QString &fallback)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(flag))
            return argument.mid(flag.size());
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList arguments = QCoreApplication::arguments();
    Library library(
        flagValue(arguments, QStringLiteral("--assets="), QStringLiteral(TESSERINE_SOURCE_DIR)));

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("library"), &library);
    engine.setInitialProperties(
        {{QStringLiteral("openAtStart"),
          flagValue(arguments, QStringLiteral("--open="), QStringLiteral("0")).toInt()}});
    engine.load(QUrl(QStringLiteral("qrc:/peer/Main.qml")));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}

#include "peer_reader.moc"
