#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

#include "asset_bundle.h"
#include "cmark_document.h"
#include "gif_decoder.h"
#include "tutorial_catalogue.h"
#include "tutorial_info.h"

namespace
{

struct DocumentRefs {
    QStringList pictures;
    QStringList links;
};

// Every picture destination and link address of a Markdown document.
DocumentRefs referencesOf(const QByteArray &markdown)
{
    const CmarkDocument document(markdown);
    DocumentRefs refs;
    for (const CmarkStep &step : CmarkWalk(document.root())) {
        if (!step.entering())
            continue;
        if (cmark_node_get_type(step.node) == CMARK_NODE_IMAGE)
            refs.pictures << QString::fromUtf8(cmark_node_get_url(step.node));
        else if (cmark_node_get_type(step.node) == CMARK_NODE_LINK)
            refs.links << QString::fromUtf8(cmark_node_get_url(step.node));
    }
    return refs;
}

} // namespace

class TestCollection : public QObject
{
    Q_OBJECT

private:
    AssetBundle m_bundle{QStringLiteral(TESSERINE_SOURCE_DIR)};

    QByteArray asset(const QString &path)
    {
        const LoadResult<QByteArray> read = m_bundle.read(path);
        if (!read.ok())
            qWarning("%s", qPrintable(read.errorText()));
        return read.valueOr({});
    }

private Q_SLOTS:
    void initTestCase()
    {
        const LoadResult<qsizetype> appended = TutorialCatalogue::instance()->appendEntries(
            QString::fromUtf8(asset(catalogue::assetPath)));
        QVERIFY2(appended.ok(), qPrintable(appended.errorText()));
        QVERIFY(appended.value() >= 12);
    }

    void everyEntryHasItsCoverAndDocument()
    {
        for (const TutorialInfo &info : tuts()) {
            const QImage cover = QImage::fromData(asset(info.coverPath));
            QVERIFY2(!cover.isNull(), qPrintable(info.coverPath));
            QCOMPARE(cover.width() * 9, cover.height() * 16);
            const QByteArray markdown = asset(info.markdownPath);
            QVERIFY2(markdown.size() > 1000, qPrintable(info.markdownPath));
            QVERIFY2(!QString::fromUtf8(markdown).contains(QChar::ReplacementCharacter),
                     qPrintable(info.markdownPath));
        }
    }

    void everyPictureExistsAndEveryRelatedNumberIsInRange()
    {
        const QRegularExpression related(QStringLiteral("^related:(\\d+)$"));
        for (const TutorialInfo &info : tuts()) {
            const DocumentRefs refs = referencesOf(asset(info.markdownPath));
            QVERIFY2(refs.pictures.size() >= 2, qPrintable(info.markdownPath));
            int gifs = 0;
            for (const QString &picture : refs.pictures) {
                const QString path = QUrl::fromPercentEncoding(picture.toUtf8());
                QVERIFY2(QFile::exists(m_bundle.locate(path)),
                         qPrintable(info.markdownPath + ": " + path));
                gifs += path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
            }
            QVERIFY2(gifs >= 2, qPrintable(info.markdownPath));
            for (const QString &link : refs.links) {
                if (!link.startsWith(QLatin1String("related:")))
                    continue;
                const QRegularExpressionMatch match = related.match(link);
                QVERIFY2(match.hasMatch(), qPrintable(info.markdownPath + ": " + link));
                const int number = match.captured(1).toInt();
                QVERIFY2(number >= 1 && number <= tuts().size(),
                         qPrintable(info.markdownPath + ": " + link));
            }
        }
    }

    void everyGifDecodesAsTheToolWroteIt()
    {
        QFile manifestFile(
            QStringLiteral(TESSERINE_SOURCE_DIR "/tools/assetgen/expected_gifs.json"));
        QVERIFY(manifestFile.open(QIODevice::ReadOnly));
        const QJsonArray manifest = QJsonDocument::fromJson(manifestFile.readAll())
                                        .object()
                                        .value(QLatin1String("gifs"))
                                        .toArray();
        QVERIFY(!manifest.isEmpty());
        for (const QJsonValue &value : manifest) {
            const QJsonObject gif = value.toObject();
            const QString path = gif.value(QLatin1String("path")).toString();
            const LoadResult<QList<GifFrame>> decodedGif = decodeGif(asset(path));
            QVERIFY2(decodedGif.ok(), qPrintable(path + ": " + decodedGif.errorText()));
            const QList<GifFrame> &frames = decodedGif.value();
            const QJsonArray delays = gif.value(QLatin1String("delaysMs")).toArray();
            QVERIFY2(frames.size() == gif.value(QLatin1String("frameCount")).toInt(),
                     qPrintable(path));
            QVERIFY2(frames.size() == delays.size(), qPrintable(path));
            QCOMPARE(frames.first().picture.width(), gif.value(QLatin1String("width")).toInt());
            QCOMPARE(frames.first().picture.height(), gif.value(QLatin1String("height")).toInt());
            for (qsizetype i = 0; i < delays.size(); ++i) {
                // Delays of 10 ms or less are shown for 100 ms, as browsers do.
                const int written = delays.at(i).toInt();
                const qint64 expectedMs = written <= 10 ? 100 : written;
                QCOMPARE(frames.at(i).duration.count(), expectedMs * 1000);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCollection)
#include "test_collection.moc"
