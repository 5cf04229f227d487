#include "asset_bundle.h"
#include "markdown_with_scrollbar_state.h"
#include "text_zoom.h"

#include "item_search.h"
#include "qml_errors.h"
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString grip = QStringLiteral("assets/tutorials/01-lines/grip.png"); // 400 × 300

QString plainText(QQuickItem *edit)
{
    return edit->property("textDocument")
        .value<QQuickTextDocument *>()
        ->textDocument()
        ->toPlainText();
}

// The text of every text piece the view has built, hidden or not, in scene order.
QStringList builtTexts(QQuickWindow *window)
{
    QStringList texts;
    for (QQuickItem *edit : findItemsOfClass(window->contentItem(), "QQuickTextEdit",
                                             QStringLiteral("markdownText"), false))
        texts << plainText(edit);
    return texts;
}

// The text pieces the view shows, in scene order.
QList<QQuickItem *> shownTexts(QQuickWindow *window)
{
    return findItemsOfClass(window->contentItem(), "QQuickTextEdit",
                            QStringLiteral("markdownText"));
}

// The zoom every document view of the engine follows, as the window's shortcuts set it.
TextZoom *textZoomOf(QQmlEngine &engine)
{
    const int type = qmlTypeId("Tesserine", 1, 0, "TextZoom");
    return engine.singletonInstance<TextZoom *>(type);
}

// The piece at the top of the document's view, and the character of it there (-1 for a
// piece without text).
std::pair<int, int> readingPosition(QQuickItem *frame)
{
    const qreal top = frame->property("contentY").toReal();
    int index = -1;
    QMetaObject::invokeMethod(frame, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 1),
                              Q_ARG(qreal, top));
    QQuickItem *piece = nullptr;
    QMetaObject::invokeMethod(frame, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, piece),
                              Q_ARG(int, index));
    if (!piece || piece->childItems().isEmpty() ||
        !piece->childItems().constFirst()->inherits("QQuickTextEdit"))
        return {index, -1};
    int character = -1;
    QMetaObject::invokeMethod(piece->childItems().constFirst(), "positionAt",
                              Q_RETURN_ARG(int, character), Q_ARG(qreal, 0),
                              Q_ARG(qreal, top - piece->y()));
    return {index, character};
}

// A PNG file whose header claims `width` x `height` RGBA pixels, with hardly any pixel data
// after it: its size is known, its picture cannot be made.
QByteArray claimedPng(quint32 width, quint32 height)
{
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffffu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    const auto be32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (24 - 8 * i)) & 0xff);
        return b;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // The pixel data of one empty row, enough for a reader to take the header as read.
    const QByteArray pixels = qCompress(QByteArray(1, 0)).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) +
           chunk("IEND", {});
}

qsizetype builtPictures(QQuickWindow *window)
{
    return findItemsOfClass(window->contentItem(), "QQuickImage", {}, false).size();
}

} // namespace

// The view as the tutorial page shows it: the pieces near the view built, text pieces
// filled, a click on a link reaching the link handling and the copy dialog's copy action.
class TestMarkdownViewQml : public QObject
{
    Q_OBJECT

private:
    // A window of `size` showing `markdown`; the text can be changed through the window's
    // `markdown` property.
    static QQuickWindow *showView(QQmlApplicationEngine &engine, const QString &markdown,
                                  QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("markdown"), markdown},
                                     {QStringLiteral("width"), size.width()},
                                     {QStringLiteral("height"), size.height()}});
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tesserine
            ApplicationWindow {
                id: window
                property string markdown
                visible: true
                MarkdownWithScrollbar {
                    anchors.fill: parent
                    markdownText: window.markdown
                }
            })");
        return engine.rootObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    }

    std::unique_ptr<AssetBundle> m_bundle;

private Q_SLOTS:
    void initTestCase()
    {
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
    }
    void cleanupTestCase() { AssetBundle::setInstance(nullptr); }
    void init() { failOnWarnings(); }
    void buildsTheDocument();
    void placeholderShowsWhileTheTextIsBuilt();
    void piecesAreBuiltOnlyNearTheView();
    void fourThousandPicturesMakeFewViews();
    void columnIsAsWideAsTheWidestLine();
    void textZoomScalesTheTextShown_data();
    void textZoomScalesTheTextShown();
    void textZoomKeepsTheReadingPosition();
    void longLinesKeepToTheMeasure_data();
    void longLinesKeepToTheMeasure();
    void failedGifIsAsWideAsItsCard();
    void pictureOverTheImageLimitSaysSo();
};

void TestMarkdownViewQml::buildsTheDocument()
{
    // A missing picture leaves an empty place; the image reports it in its standard way.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open.*none.png")));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Tesserine
        ApplicationWindow {
            width: 800; height: 600; visible: true
            MarkdownWithScrollbar {
                anchors.fill: parent
                markdownText: "# Title\n\nSee [the site](https://example.com/x).\n\n" +
                              "![pic](assets/none.png)\n\n---\n\nAfter *all*."
            }
        })");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().front());
    QVERIFY(window);

    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 4); // text, picture, rule, text

    QList<QQuickItem *> texts;
    QTRY_COMPARE((texts = findItemsOfClass(window->contentItem(), "QQuickTextEdit",
                                           QStringLiteral("markdownText"), false))
                     .size(),
                 2);
    auto plainText = [](QQuickItem *edit) {
        return edit->property("textDocument")
            .value<QQuickTextDocument *>()
            ->textDocument()
            ->toPlainText();
    };
    QCOMPARE(plainText(texts[0]), QStringLiteral("Title\nSee the site."));
    QCOMPARE(plainText(texts[1]), QStringLiteral("After all."));
    QVERIFY(texts[0]->width() > 0);

    QVERIFY(QMetaObject::invokeMethod(texts[0], "linkActivated",
                                      Q_ARG(QString, QStringLiteral("link:0"))));
    QVERIFY(state->links()->copyDialogOpen());
    QCOMPARE(state->links()->copyDialogHref(), QStringLiteral("https://example.com/x"));
    auto *copyButton = window->findChild<QObject *>(QStringLiteral("copyDialogCopy"));
    QVERIFY(copyButton);
    QVERIFY(QMetaObject::invokeMethod(copyButton, "clicked"));
    QVERIFY(!state->links()->copyDialogOpen());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/x"));

    // Escape closes the dialog, the way back that needs no mouse.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(QMetaObject::invokeMethod(texts[0], "linkActivated",
                                      Q_ARG(QString, QStringLiteral("link:0"))));
    QVERIFY(state->links()->copyDialogOpen());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!state->links()->copyDialogOpen());
}

// The way in (a first text) and the way back in (a new text): the placeholder until the
// text's pieces are there, then the document.
void TestMarkdownViewQml::placeholderShowsWhileTheTextIsBuilt()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, QStringLiteral("First *text*."), {800, 600});
    QVERIFY(window);
    const auto loading = [window] {
        return findItem(window->contentItem(), QStringLiteral("documentLoading")) != nullptr;
    };
    const auto shown = [window] {
        return findItem(window->contentItem(), QStringLiteral("documentFrame")) != nullptr;
    };
    // Nothing is built before the event loop turns.
    QVERIFY(loading());
    QVERIFY(!shown());
    QTRY_VERIFY(shown());
    QVERIFY(!loading());
    QCOMPARE(builtTexts(window), QStringList{QStringLiteral("First text.")});

    window->setProperty("markdown", QStringLiteral("Second."));
    QVERIFY(loading());
    QVERIFY(!shown());
    QTRY_VERIFY(shown());
    QVERIFY(!loading());
    QTRY_COMPARE(builtTexts(window), QStringList{QStringLiteral("Second.")});
}

// A long document in a small window: only the pieces near the view have items, at the top,
// at the end and back at the top again.
void TestMarkdownViewQml::piecesAreBuiltOnlyNearTheView()
{
    QString markdown;
    for (int section = 1; section <= 300; ++section)
        markdown += QStringLiteral("## Section %1\n\nSome words about section %1, long enough to "
                                   "wrap in a small window once or twice.\n\n![](%2)\n\n")
                        .arg(section)
                        .arg(grip);
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, markdown, {400, 300});
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 600); // a text and a picture per section
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));

    const auto builtStarting = [window](int section) {
        const QString head = QStringLiteral("Section %1\n").arg(section);
        const QStringList texts = builtTexts(window);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString &text) { return text.startsWith(head); });
    };
    const auto fewBuilt = [window] {
        const qsizetype items = builtTexts(window).size() + builtPictures(window);
        return items > 0 && items < 30;
    };
    QTRY_VERIFY(builtStarting(1));
    QVERIFY(fewBuilt());

    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtEnd"));
    QTRY_VERIFY(builtStarting(300));
    QVERIFY(!builtStarting(1));
    QVERIFY(fewBuilt());

    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtBeginning"));
    QTRY_VERIFY(builtStarting(1));
    QVERIFY(!builtStarting(300));
    QVERIFY(fewBuilt());
}

// The column's width comes from the state, not from a walk over every item each time one
// is added: a document of thousands of pictures opens, as wide as its pictures.
void TestMarkdownViewQml::fourThousandPicturesMakeFewViews()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window =
        showView(engine, QStringLiteral("![](%1)\n\n").arg(grip).repeated(4000), {800, 600});
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 4000);
    QCOMPARE(state->naturalWidth(), 402.0);
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
    QCOMPARE(frame->property("documentWidth").toReal(), 402.0);
    QTRY_VERIFY(builtPictures(window) > 0);
    QVERIFY2(builtPictures(window) < 20, qPrintable(QString::number(builtPictures(window))));
    const QList<QQuickItem *> pictures =
        findItemsOfClass(window->contentItem(), "QQuickImage", {}, false);
    QCOMPARE(pictures.constFirst()->width(), 400.0);
}

// A document of short lines is as wide as its widest line, as the text engine measures it,
// and centred in the frame.
void TestMarkdownViewQml::columnIsAsWideAsTheWidestLine()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window =
        showView(engine, QStringLiteral("Short words.\n\n> A quote of\n> two lines\n\n- a list"),
                 {1280, 400});
    QVERIFY(window);
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
    const QList<QQuickItem *> texts = findItemsOfClass(window->contentItem(), "QQuickTextEdit",
                                                       QStringLiteral("markdownText"), false);
    QCOMPARE(texts.size(), 1);
    QQuickItem *text = texts.constFirst();
    const qreal width = frame->property("documentWidth").toReal();
    QVERIFY(width > 0 && width < 640);
    QCOMPARE(text->width(), width);
    QCOMPARE(text->implicitWidth(), width); // what the text engine asks for unwrapped
    QCOMPARE(text->mapToItem(frame, QPointF(0, 0)).x(), (frame->width() - width) / 2);
}

void TestMarkdownViewQml::textZoomScalesTheTextShown_data()
{
    QTest::addColumn<int>("steps"); // up when positive, down when negative
    QTest::addColumn<qreal>("factor");
    QTest::newRow("two steps up") << 2 << 1.25;
    QTest::newRow("one step down") << -1 << 0.9;
    QTest::newRow("to the largest") << 9 << 2.0;
}

// Zoom is read off the text as laid out: a one-line paragraph's height (its line and the
// space after it) and its unwrapped width grow by the zoom's factor on the page that is
// open, and a page opened afterwards starts at that zoom.
void TestMarkdownViewQml::textZoomScalesTheTextShown()
{
    QFETCH(int, steps);
    QFETCH(qreal, factor);
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, QStringLiteral("A short line of text."), {1280, 600});
    QVERIFY(window);
    QTRY_COMPARE(shownTexts(window).size(), 1);
    QPointer<QQuickItem> text = shownTexts(window).constFirst();
    const QSizeF before(text->implicitWidth(), text->implicitHeight());
    QVERIFY(before.width() > 0 && before.height() > 0);

    TextZoom *zoom = textZoomOf(engine);
    QVERIFY(zoom);
    for (int step = 0; step < qAbs(steps); ++step)
        steps > 0 ? zoom->zoomIn() : zoom->zoomOut();
    QCOMPARE(zoom->percent(), qRound(100 * factor));
    QTRY_VERIFY(text && qAbs(text->implicitHeight() / before.height() - factor) < 0.02);
    QVERIFY2(qAbs(text->implicitWidth() / before.width() - factor) < 0.03,
             qPrintable(QString::number(text->implicitWidth() / before.width())));
    QCOMPARE(shownTexts(window).constFirst(), text); // the same item, reflowed

    engine.setInitialProperties({});
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Tesserine
        ApplicationWindow {
            width: 1280; height: 600; visible: true
            MarkdownWithScrollbar { anchors.fill: parent; markdownText: "A short line of text." }
        })");
    QCOMPARE(engine.rootObjects().size(), 2);
    auto *later = qobject_cast<QQuickWindow *>(engine.rootObjects().constLast());
    QTRY_COMPARE(shownTexts(later).size(), 1);
    QQuickItem *laterText = shownTexts(later).constFirst();
    QTRY_VERIFY(laterText->implicitHeight() > 0);
    QVERIFY(qAbs(laterText->implicitHeight() / before.height() - factor) < 0.02);

    zoom->reset(); // the way back
    QTRY_COMPARE(text->implicitHeight(), before.height());
}

// A zoom step reflows every piece; the reader stays at the piece and the line they were
// reading, and the GIF cards and pictures stay the items they were.
void TestMarkdownViewQml::textZoomKeepsTheReadingPosition()
{
    QString markdown;
    for (int section = 0; section < 16; ++section)
        markdown += QStringLiteral("Section %1 has words enough to fill a few lines of the "
                                   "column, so that a zoom step moves what follows it. ")
                        .arg(section)
                        .repeated(4) +
                    QStringLiteral("\n\n---\n\n");
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, markdown, {800, 600});
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 32); // a paragraph and a rule per section
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
    // The view settles once the pieces in and near it are laid out.
    std::pair<int, int> before{-2, -2};
    const auto settled = [&] {
        const std::pair<int, int> now = readingPosition(frame);
        return std::exchange(before, now) == now;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20'000);
    // Two lines into the fourth paragraph, which the view has built with those before it.
    const int textPiece = 6; // paragraphs are the even pieces
    QQuickItem *piece = nullptr;
    QVERIFY(QMetaObject::invokeMethod(frame, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, piece),
                                      Q_ARG(int, textPiece)));
    QVERIFY(piece);
    frame->setProperty("contentY", piece->y() + 70);
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20'000);
    QCOMPARE(before.first, textPiece);
    QVERIFY(before.second > 0);

    const auto firstTextHeight = [window] {
        return shownTexts(window).constFirst()->implicitHeight();
    };
    const qreal pieceHeight = firstTextHeight();
    textZoomOf(engine)->zoomIn();
    textZoomOf(engine)->zoomIn();
    QTRY_VERIFY_WITH_TIMEOUT(firstTextHeight() > pieceHeight * 1.1, 20'000);
    // The character at the top is in the line it was in, which is longer or shorter now.
    const std::pair<int, int> reading = before;
    const auto sameLine = [&reading](std::pair<int, int> now) {
        return now.first == reading.first && qAbs(now.second - reading.second) < 80;
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20'000);
    QVERIFY2(sameLine(before),
             qPrintable(QStringLiteral("%1:%2").arg(before.first).arg(before.second)));
    textZoomOf(engine)->reset();
    QTRY_COMPARE_WITH_TIMEOUT(firstTextHeight(), pieceHeight, 20'000);
    QTRY_VERIFY_WITH_TIMEOUT(settled(), 20'000);
    QVERIFY2(sameLine(before),
             qPrintable(QStringLiteral("%1:%2").arg(before.first).arg(before.second)));
}

void TestMarkdownViewQml::longLinesKeepToTheMeasure_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("zoomSteps"); // up when positive, down when negative
    QTest::addColumn<qreal>("textWidth");
    QTest::addColumn<qreal>("pictureWidth");
    QTest::newRow("wide window") << QSize(1920, 600) << 0 << 40 * 18.0 << 640.0;
    QTest::newRow("wide window, zoomed in") << QSize(1920, 600) << 2 << 40 * 18.0 * 1.25 << 640.0;
    QTest::newRow("zoomed out, the picture wider than the text")
        << QSize(1920, 600) << -3 << 40 * 18.0 * 0.7 << 640.0;
    QTest::newRow("narrow window") << QSize(500, 600) << 0 << 480.0 << 478.0;
}

// However wide the window, a paragraph's lines are about forty characters of body text long
// and centred; a picture is as wide as it is, beyond the text's column if need be, up to the
// frame.
void TestMarkdownViewQml::longLinesKeepToTheMeasure()
{
    QFETCH(QSize, window);
    QFETCH(int, zoomSteps);
    QFETCH(qreal, textWidth);
    QFETCH(qreal, pictureWidth);
    const QString cover = QStringLiteral("assets/tutorials/08-sphere-light/cover.jpg"); // 640 × 360
    QQmlApplicationEngine engine;
    QQuickWindow *view = showView(engine,
                                  QStringLiteral("中文的段落，").repeated(60) +
                                      QStringLiteral("\n\n![](%1)").arg(cover),
                                  window);
    QVERIFY(view);
    for (int step = 0; step < qAbs(zoomSteps); ++step)
        zoomSteps > 0 ? textZoomOf(engine)->zoomIn() : textZoomOf(engine)->zoomOut();
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(view->contentItem(), QStringLiteral("documentFrame"))));
    QTRY_COMPARE(shownTexts(view).size(), 1);
    QQuickItem *text = shownTexts(view).constFirst();
    QTRY_COMPARE(text->width(), textWidth);
    QCOMPARE(text->mapToItem(frame, QPointF(0, 0)).x(), (frame->width() - textWidth) / 2);
    QList<QQuickItem *> pictures;
    QTRY_COMPARE((pictures = findItemsOfClass(view->contentItem(), "QQuickImage")).size(), 1);
    QQuickItem *picture = pictures.constFirst();
    QTRY_COMPARE(picture->width(), pictureWidth);
    QCOMPARE(picture->mapToItem(frame, QPointF(0, 0)).x(), (frame->width() - pictureWidth) / 2);
}

// A GIF that cannot be shown says why in its card's width, not the width of the short lines
// around it: the card's width had been forgotten when the document was shown.
void TestMarkdownViewQml::failedGifIsAsWideAsItsCard()
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("no-such.gif.*failed to load")));
    QQmlApplicationEngine engine;
    QQuickWindow *window =
        showView(engine, QStringLiteral("Short.\n\n![gone](assets/tutorials/no-such.gif)\n\nEnd."),
                 {1280, 400});
    QVERIFY(window);
    QQuickItem *error = nullptr;
    QTRY_VERIFY((error = findItem(window->contentItem(), QStringLiteral("errorText"))) &&
                error->isVisible());
    QQuickItem *frame = findItem(window->contentItem(), QStringLiteral("documentFrame"));
    QVERIFY(frame);
    QTRY_VERIFY(frame->property("documentWidth").toReal() >= 450);
    QVERIFY2(error->width() >= 440, qPrintable(QString::number(error->width())));
    QVERIFY(error->property("lineCount").toInt() <= 3);
}

// A still picture Qt will not decode, being over its image limit, gets the clear text a GIF
// gets instead of an empty place.
void TestMarkdownViewQml::pictureOverTheImageLimitSaysSo()
{
    // Qt's own word for the refusal, before the page says it in its own.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("exceeds the current allocation limit")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("assets")));
    QFile png(dir.filePath(QStringLiteral("assets/huge.png")));
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(claimedPng(9000, 9000));
    png.close();
    AssetBundle bundle(dir.path() + QLatin1Char('/'));
    AssetBundle::setInstance(&bundle);
    const auto restore = qScopeGuard([this] { AssetBundle::setInstance(m_bundle.get()); });

    QQmlApplicationEngine engine;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("huge\\.png")));
    QQuickWindow *window =
        showView(engine, QStringLiteral("Text.\n\n![huge](assets/huge.png)\n\nEnd."), {1280, 400});
    QVERIFY(window);
    QQuickItem *error = nullptr;
    QTRY_VERIFY((error = findItem(window->contentItem(), QStringLiteral("pictureError"))) &&
                error->isVisible());
    QCOMPARE(error->property("text").toString(),
             QStringLiteral("Error: 这张图片太大，无法显示。\n9000 x 9000 pixels need 309 MiB, "
                            "more than the limit of 128 MiB."));
    QVERIFY(error->height() > 0);
    QVERIFY(error->property("lineCount").toInt() <= 3);
}

QTEST_MAIN(TestMarkdownViewQml)
#include "test_markdown_view_qml.moc"
