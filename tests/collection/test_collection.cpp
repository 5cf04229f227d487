#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>
#include <QUrl>

#include <algorithm>

#include "asset_bundle.h"
#include "cmark_document.h"
#include "gif_compositor.h"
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

bool hasChinese(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// The text of every text node under a node, joined.
QString plainTextUnder(cmark_node *node)
{
    QString text;
    for (const CmarkStep &step : CmarkWalk(node)) {
        if (step.entering() && cmark_node_get_type(step.node) == CMARK_NODE_TEXT)
            text += QString::fromUtf8(cmark_node_get_literal(step.node));
    }
    return text;
}

// The nearest block (paragraph, heading, table cell…) holding an inline node.
cmark_node *enclosingBlock(cmark_node *node)
{
    // Extension nodes (strikethrough) lie outside the core inline range but carry the flag.
    while (node && (cmark_node_get_type(node) & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_INLINE)
        node = cmark_node_parent(node);
    return node;
}

// Lines of a document that break the collection's Chinese typography, each with its fault:
// ASCII double quotes in Chinese text (full-width quotes belong there; code keeps its own),
// Chinese set in italics (the fonts have no italic, so it would be a synthetic slant), and
// a heading more than one level below the one before it.
QStringList typographyFaultsOf(const QByteArray &markdown)
{
    const CmarkDocument document(markdown);
    QStringList faults;
    auto fault = [&faults](cmark_node *node, const char *what) {
        faults << QStringLiteral("line %1: %2")
                      .arg(cmark_node_get_start_line(enclosingBlock(node)))
                      .arg(QLatin1String(what));
    };
    int headingLevel = 0;
    for (const CmarkStep &step : CmarkWalk(document.root())) {
        if (!step.entering())
            continue;
        switch (cmark_node_get_type(step.node)) {
        case CMARK_NODE_TEXT:
            if (QByteArrayView(cmark_node_get_literal(step.node)).contains('"') &&
                hasChinese(plainTextUnder(enclosingBlock(step.node))))
                fault(step.node, "ASCII double quote in Chinese text");
            break;
        case CMARK_NODE_EMPH:
            if (hasChinese(plainTextUnder(step.node)))
                fault(step.node, "Chinese in italics");
            break;
        case CMARK_NODE_HEADING: {
            const int level = cmark_node_get_heading_level(step.node);
            if (level > headingLevel + 1)
                fault(step.node, "heading level skipped");
            headingLevel = level;
            break;
        }
        default:
            break;
        }
    }
    return faults;
}

// What an ordered list's intro says when the list is the steps of the animation above it.
bool introducesSteps(cmark_node *intro)
{
    if (!intro || cmark_node_get_type(intro) != CMARK_NODE_PARAGRAPH)
        return false;
    const QString text = plainTextUnder(intro);
    return text.contains(u"步骤") || text.contains(u"顺序") || text.contains(u"阶段");
}

// Each item's own words as the reader sees them: its first paragraph's text, with links and
// emphasis as plain text and any sub-list left out.
QStringList itemTexts(cmark_node *list)
{
    QStringList items;
    for (cmark_node *item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
        cmark_node *first = cmark_node_first_child(item);
        items << (first && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH
                      ? plainTextUnder(first)
                      : QString());
    }
    return items;
}

// For every GIF of a document, the ordered lists under it (before the next picture) that a
// paragraph right above introduces as steps, order or stages: the steps written for it.
QMap<QString, QList<QStringList>> writtenStepsOf(const QByteArray &markdown)
{
    const CmarkDocument document(markdown);
    QMap<QString, QList<QStringList>> steps;
    QString gif;
    cmark_node *previous = nullptr;
    for (cmark_node *block = cmark_node_first_child(document.root()); block;
         previous = block, block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) == CMARK_NODE_PARAGRAPH) {
            for (const CmarkStep &step : CmarkWalk(block)) {
                if (step.entering() && cmark_node_get_type(step.node) == CMARK_NODE_IMAGE) {
                    const QString url = QString::fromUtf8(cmark_node_get_url(step.node));
                    gif =
                        url.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) ? url : QString();
                    if (!gif.isEmpty())
                        steps[gif];
                }
            }
        } else if (cmark_node_get_type(block) == CMARK_NODE_LIST &&
                   cmark_node_get_list_type(block) == CMARK_ORDERED_LIST && !gif.isEmpty() &&
                   introducesSteps(previous)) {
            steps[gif] << itemTexts(block);
        }
    }
    return steps;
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

    // The generator's record of every GIF it wrote: path, frame count, size and delays.
    static QJsonArray manifest()
    {
        QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/tools/assetgen/expected_gifs.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(QLatin1String("gifs"))
            .toArray();
    }

    // Every GIF under assets/, as asset paths.
    static QStringList collectionGifs()
    {
        const QDir root(QStringLiteral(TESSERINE_SOURCE_DIR));
        QStringList paths;
        QDirIterator it(root.filePath(QStringLiteral("assets")), {QStringLiteral("*.gif")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << root.relativeFilePath(it.next());
        paths.sort();
        return paths;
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

    // The checker itself, on small documents: each fault is found on its line, and what the
    // rules allow (quotes in code or in Latin text, bold Chinese, headings stepping back up)
    // is left alone.
    void typographyFaultsAreFoundOnTheirLines_data()
    {
        QTest::addColumn<QByteArray>("markdown");
        QTest::addColumn<QStringList>("faults");
        const QString quote = QStringLiteral("ASCII double quote in Chinese text");
        QTest::newRow("ASCII quotes in Chinese")
            << QByteArray("# 标题\n\n按\"暂停\"。\n") << QStringList{"line 3: " + quote};
        QTest::newRow("full-width quotes") << QByteArray("按“暂停”。\n") << QStringList();
        QTest::newRow("quotes in inline code")
            << QByteArray("写 `\"x\"` 即可。\n") << QStringList();
        QTest::newRow("quotes in a code block")
            << QByteArray("日志：\n\n```\n\"日期\"\n```\n") << QStringList();
        QTest::newRow("quotes in Latin text") << QByteArray("Press \"Pause\".\n") << QStringList();
        QTest::newRow("quotes in a table cell")
            << QByteArray("| 列 |\n|---|\n| 叫\"退线\" |\n") << QStringList{"line 3: " + quote};
        QTest::newRow("italic Chinese")
            << QByteArray("一\n\n这是*重点*。\n") << QStringList{"line 3: Chinese in italics"};
        QTest::newRow("bold Chinese") << QByteArray("这是**重点**。\n") << QStringList();
        QTest::newRow("italic Latin") << QByteArray("*sic* 原文如此。\n") << QStringList();
        QTest::newRow("heading level skipped")
            << QByteArray("# 一\n\n### 三\n") << QStringList{"line 3: heading level skipped"};
        QTest::newRow("first heading below level 1")
            << QByteArray("## 二\n") << QStringList{"line 1: heading level skipped"};
        QTest::newRow("headings step back up")
            << QByteArray("# 一\n\n## 二\n\n### 三\n\n## 四\n") << QStringList();
    }

    void typographyFaultsAreFoundOnTheirLines()
    {
        QFETCH(QByteArray, markdown);
        QFETCH(QStringList, faults);
        QCOMPARE(typographyFaultsOf(markdown), faults);
    }

    // The reader of written steps, on small documents.
    void writtenStepsAreTheListsIntroducedAsSteps_data()
    {
        QTest::addColumn<QByteArray>("markdown");
        QTest::addColumn<QList<QStringList>>("steps");
        QTest::newRow("a list introduced as steps")
            << QByteArray("![a](a.gif)\n\n动画的步骤：\n\n1. 画线。\n2. 画圆。\n")
            << QList<QStringList>{{u"画线。"_qs, u"画圆。"_qs}};
        QTest::newRow("links and emphasis read as text, a sub-list left out")
            << QByteArray("![a](a.gif)\n\n动画分两个阶段：\n\n1. **关节**与[骨线](related:2)\n"
                          "   1. 小圆\n2. 体块\n")
            << QList<QStringList>{{u"关节与骨线"_qs, u"体块"_qs}};
        QTest::newRow("a list introduced otherwise")
            << QByteArray("![a](a.gif)\n\n练习方法：\n\n1. 点两个点。\n") << QList<QStringList>{};
        QTest::newRow("a list right under the picture")
            << QByteArray("![a](a.gif)\n\n1. 点两个点。\n") << QList<QStringList>{};
        QTest::newRow("a list after a heading")
            << QByteArray("![a](a.gif)\n\n按这个顺序：\n\n## 错误\n\n1. 尖角\n")
            << QList<QStringList>{};
        QTest::newRow("a list under the next picture")
            << QByteArray("![a](a.gif)\n\n![b](b.png)\n\n步骤：\n\n1. 画线。\n")
            << QList<QStringList>{};
        QTest::newRow("a bullet list")
            << QByteArray("![a](a.gif)\n\n步骤：\n\n- 画线。\n") << QList<QStringList>{};
    }

    void writtenStepsAreTheListsIntroducedAsSteps()
    {
        QFETCH(QByteArray, markdown);
        QFETCH(QList<QStringList>, steps);
        QCOMPARE(writtenStepsOf(markdown).value(u"a.gif"_qs), steps);
    }

    // A GIF's step captions are the numbered steps written under it, in order and word for
    // word, and a GIF with steps written under it has them: the pictures and the text can
    // never disagree about the steps.
    void everyGifCarriesTheStepsWrittenUnderIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<QStringList>>("written");
        QMap<QString, QList<QStringList>> written;
        for (const TutorialInfo &info : tuts()) {
            const auto ofDocument = writtenStepsOf(asset(info.markdownPath));
            for (auto it = ofDocument.cbegin(); it != ofDocument.cend(); ++it)
                written.insert(it.key(), it.value());
        }
        for (const QJsonValue &value : manifest()) {
            const QJsonObject gif = value.toObject();
            const QString path = gif.value(QLatin1String("path")).toString();
            QStringList captions;
            for (const QJsonValue &step : gif.value(QLatin1String("steps")).toArray())
                captions << step.toObject().value(QLatin1String("caption")).toString();
            QTest::newRow(qPrintable(path)) << path << captions << written.value(path);
        }
    }

    void everyGifCarriesTheStepsWrittenUnderIt()
    {
        QFETCH(QStringList, captions);
        QFETCH(QList<QStringList>, written);
        if (written.isEmpty())
            QVERIFY2(captions.isEmpty(), qPrintable(captions.join(u" | ")));
        else
            QVERIFY2(written.contains(captions),
                     qPrintable(u"captions: "_qs + captions.join(u" | ") + u"\nwritten: "_qs +
                                written.constFirst().join(u" | ")));
    }

    // The step comments leave a GIF a plain GIF: Qt's own reader, which knows nothing of
    // them, reads the frames our decoder reads, pixel for pixel.
    void gifsWithStepsReadTheSameInQt_data()
    {
        QTest::addColumn<QString>("path");
        for (const QJsonValue &value : manifest()) {
            const QJsonObject gif = value.toObject();
            if (gif.contains(QLatin1String("steps")))
                QTest::newRow(qPrintable(gif.value(QLatin1String("path")).toString()))
                    << gif.value(QLatin1String("path")).toString();
        }
    }

    void gifsWithStepsReadTheSameInQt()
    {
        QFETCH(QString, path);
        const QByteArray bytes = asset(path);
        const LoadResult<GifFrames> decoded = decodeGif(bytes);
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
        GifCompositor compositor(decoded.value());
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "gif");
        QCOMPARE(reader.imageCount(), int(decoded.value()->frameCount()));
        for (qsizetype i = 0; i < decoded.value()->frameCount(); ++i) {
            const QImage qt = reader.read();
            QVERIFY2(!qt.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(qt.convertToFormat(QImage::Format_ARGB32),
                     compositor.composite(i).convertToFormat(QImage::Format_ARGB32));
        }
    }

    void everyDocumentFollowsTheTypography_data()
    {
        QTest::addColumn<QString>("path");
        for (const TutorialInfo &info : tuts())
            QTest::newRow(qPrintable(info.markdownPath)) << info.markdownPath;
    }

    void everyDocumentFollowsTheTypography()
    {
        QFETCH(QString, path);
        const QStringList faults = typographyFaultsOf(asset(path));
        QVERIFY2(faults.isEmpty(), qPrintable(path + ":\n  " + faults.join(u"\n  ")));
    }

    // The GIF player is exercised by the collection itself, so every kind of GIF it must
    // handle keeps at least one example among the documents' pictures.
    void theCollectionKeepsItsVariety()
    {
        struct Gif {
            qsizetype frames;
            QSize size;
            bool transparent;
        };
        QList<Gif> gifs;
        for (const QJsonValue &value : manifest()) {
            const QString path = value.toObject().value(QLatin1String("path")).toString();
            const LoadResult<GifFrames> decoded = decodeGif(asset(path));
            QVERIFY2(decoded.ok(), qPrintable(path + ": " + decoded.errorText()));
            GifCompositor compositor(decoded.value());
            const QImage first = compositor.composite(0);
            bool transparent = false;
            for (int y = 0; y < first.height() && !transparent; ++y)
                for (int x = 0; x < first.width() && !transparent; ++x)
                    transparent = qAlpha(first.pixel(x, y)) == 0;
            gifs << Gif{decoded.value()->frameCount(), first.size(), transparent};
        }
        const struct {
            const char *kind;
            bool (*fits)(const Gif &);
        } kinds[] = {
            {"a one-frame GIF", [](const Gif &g) { return g.frames == 1; }},
            {"a two-frame GIF", [](const Gif &g) { return g.frames == 2; }},
            {"a GIF of 150 frames or more", [](const Gif &g) { return g.frames >= 150; }},
            {"a transparent GIF", [](const Gif &g) { return g.transparent; }},
            {"a 960 x 540 GIF", [](const Gif &g) { return g.size == QSize(960, 540); }},
            {"a 200 x 150 GIF", [](const Gif &g) { return g.size == QSize(200, 150); }},
        };
        for (const auto &kind : kinds)
            QVERIFY2(std::any_of(gifs.cbegin(), gifs.cend(), kind.fits), kind.kind);
    }

    void everyGifDecodesAsTheToolWroteIt()
    {
        const QJsonArray gifs = manifest();
        QVERIFY(!gifs.isEmpty());
        for (const QJsonValue &value : gifs) {
            const QJsonObject gif = value.toObject();
            const QString path = gif.value(QLatin1String("path")).toString();
            const LoadResult<GifFrames> decodedGif = decodeGif(asset(path));
            QVERIFY2(decodedGif.ok(), qPrintable(path + ": " + decodedGif.errorText()));
            const GifFrameStore &frames = *decodedGif.value();
            const QJsonArray delays = gif.value(QLatin1String("delaysMs")).toArray();
            QVERIFY2(frames.frameCount() == gif.value(QLatin1String("frameCount")).toInt(),
                     qPrintable(path));
            QVERIFY2(frames.frameCount() == delays.size(), qPrintable(path));
            QCOMPARE(frames.screenSize().width(), gif.value(QLatin1String("width")).toInt());
            QCOMPARE(frames.screenSize().height(), gif.value(QLatin1String("height")).toInt());
            for (qsizetype i = 0; i < delays.size(); ++i) {
                // Delays of 10 ms or less are shown for 100 ms, as browsers do.
                const int written = delays.at(i).toInt();
                const qint64 expectedMs = written <= 10 ? 100 : written;
                QCOMPARE(frames.frame(i).duration.count(), expectedMs * 1000);
            }
            // The steps written as comments are the steps read; a GIF without them has
            // only the numbered steps of its pauses.
            const QJsonArray steps = gif.value(QLatin1String("steps")).toArray();
            if (steps.isEmpty()) {
                for (qsizetype i = 0; i < frames.steps().size(); ++i)
                    QCOMPARE(frames.steps().at(i).caption, numberedStepCaption(i + 1));
                continue;
            }
            QVERIFY2(frames.steps().size() == steps.size(), qPrintable(path));
            for (qsizetype i = 0; i < steps.size(); ++i) {
                const QJsonObject step = steps.at(i).toObject();
                QCOMPARE(frames.steps().at(i).lastFrame,
                         step.value(QLatin1String("lastFrame")).toInteger());
                QCOMPARE(frames.steps().at(i).caption,
                         step.value(QLatin1String("caption")).toString());
            }
        }
    }

    // The decoded collection stays small: each frame keeps only its own rectangle at one
    // byte a pixel, where whole composited screens at four bytes a pixel took over a GiB.
    void decodedCollectionFitsItsMemoryBudget()
    {
        constexpr qint64 mebibyte = 1024 * 1024;
        const QStringList gifs = collectionGifs();
        QVERIFY(!gifs.isEmpty());
        qint64 stored = 0, composited = 0;
        for (const QString &path : gifs) {
            const LoadResult<GifFrames> decoded = decodeGif(asset(path));
            QVERIFY2(decoded.ok(), qPrintable(path + ": " + decoded.errorText()));
            const GifFrameStore &frames = *decoded.value();
            const qint64 screen =
                qint64(frames.screenSize().width()) * frames.screenSize().height();
            // Never more than one byte for every pixel of every frame, tables aside.
            QVERIFY2(frames.byteCount() <= screen * frames.frameCount() + 64 * 1024,
                     qPrintable(path));
            stored += frames.byteCount();
            composited += screen * 4 * frames.frameCount();
        }
        qInfo("decoded collection: %.1f MiB stored, %.1f MiB as composited screens",
              double(stored) / mebibyte, double(composited) / mebibyte);
        QVERIFY2(stored <= 16 * mebibyte, qPrintable(QString::number(stored)));
        QVERIFY(stored * 50 < composited);
    }
};

QTEST_GUILESS_MAIN(TestCollection)
#include "test_collection.moc"
