#include "asset_bundle.h"
#include "cmark_document.h"
#include "markdown_build.h"
#include "markdown_disposal.h"
#include "markdown_natural_width.h"
#include "markdown_with_scrollbar_state.h"
#include "message_capture.h"
#include "pool_drain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>

namespace
{

const QString grip = QStringLiteral("assets/tutorials/01-lines/grip.png"); // 400 × 300
const QString gif = QStringLiteral("assets/tutorials/01-lines/straight-lines.gif");

MarkdownBuildContext contextFor(qreal windowWidth)
{
    return {windowWidth, QStringLiteral(TESSERINE_SOURCE_DIR "/")};
}

// The widest text piece as the text engine lays it out unwrapped.
qreal laidOutWidth(const MarkdownBuild &build)
{
    qreal widest = 0;
    for (const MarkdownPiece &piece : build.rendering.pieces) {
        if (!piece.script)
            continue;
        const std::unique_ptr<QTextDocument> document = piece.script->makeDocument();
        document->setTextWidth(-1);
        widest = qMax(widest, document->idealWidth());
    }
    return widest;
}

} // namespace

// A document is built off the UI thread and applied on it as one value.
class TestMarkdownBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void workerRecordsTheTextAndKeepsItsLogLines();
    void countsTheLinksARenderingRecords_data();
    void countsTheLinksARenderingRecords();
    void longDocumentBuiltInTwoHalvesIsTheDocumentBuiltWhole();
    void naturalWidth_data();
    void naturalWidth();
    void wideLinesAreWiderThanTheCap_data();
    void wideLinesAreWiderThanTheCap();
    void narrowRunsLeftUnmeasuredChangeNothing_data();
    void narrowRunsLeftUnmeasuredChangeNothing();
    void logLinesAreWrittenWhenTheBuildIsApplied();
    void loadingLastsUntilTheTextsBuildIsApplied();
    void newerBuildTakesThePlaceOfOneStillRunning();
    void gifCardsWidenTheDocumentUntilTheNextDocument();
    void replacedDocumentsGoAFewAtATime();
    void textAfterABoxIsNotInTheBox_data();
    void textAfterABoxIsNotInTheBox();

private:
    std::unique_ptr<AssetBundle> m_bundle;
};

void TestMarkdownBuild::initTestCase()
{
    m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
    AssetBundle::setInstance(m_bundle.get());
}

void TestMarkdownBuild::cleanupTestCase()
{
    AssetBundle::setInstance(nullptr);
}

void TestMarkdownBuild::textAfterABoxIsNotInTheBox_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("code block") << QStringLiteral("before\n\n```\ncode\n```\n\nafter\n");
    QTest::newRow("quote") << QStringLiteral("> quoted\n\nafter\n");
    QTest::newRow("quote in a quote") << QStringLiteral("> > inner\n>\n> outer\n\nafter\n");
}

void TestMarkdownBuild::textAfterABoxIsNotInTheBox()
{
    QFETCH(QString, markdown);
    const MarkdownBuild build =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), contextFor(1280));
    QCOMPARE(build.rendering.pieces.size(), size_t(1));
    const std::unique_ptr<QTextDocument> document =
        build.rendering.pieces[0].script->makeDocument();
    const QTextCursor after = document->find(QStringLiteral("after"));
    QVERIFY(!after.isNull());
    QCOMPARE(after.block().text(), QStringLiteral("after"));
    QVERIFY(!after.currentTable());
}

void TestMarkdownBuild::workerRecordsTheTextAndKeepsItsLogLines()
{
    MessageCapture capture(MessageCapture::debugOf("tesserine"));
    QFuture<std::shared_ptr<MarkdownBuild>> future = startMarkdownBuild(
        QStringLiteral("# T\n\n![a](%1)\n\nSee [b](related:2).\n\n---\n\n![c](%2) end")
            .arg(grip, gif),
        createMarkdownStyleSheet({}), contextFor(1280));
    future.waitForFinished();
    const std::shared_ptr<MarkdownBuild> build = future.result();
    QVERIFY(build);

    QCOMPARE(build->rendering.pieces.size(), size_t(6)); // text, picture, text, rule, gif, text
    // No document is made for the view: a text piece's is made when it is shown.
    for (const MarkdownPiece &piece : build->rendering.pieces) {
        QVERIFY(!piece.text);
        QCOMPARE(bool(piece.script), piece.kind == MarkdownPiece::Text);
    }
    QCOMPARE(build->rendering.pieces[2].script->makeDocument()->toPlainText(),
             QStringLiteral("See b."));
    using Kind = MarkdownPieceModel::Kind;
    QList<Kind> kinds;
    for (const MarkdownPieceModel::Piece &piece : build->pieces)
        kinds << piece.kind;
    QCOMPARE(kinds, (QList<Kind>{Kind::Text, Kind::Picture, Kind::Text, Kind::Rule, Kind::Gif,
                                 Kind::Text}));
    QCOMPARE(build->pieces[4].path, gif);

    // The worker writes nothing: its lines wait, in order, for the thread that applies it.
    QCOMPARE(capture.messages(), QStringList());
    QCOMPARE(build->logLines,
             (QStringList{QStringLiteral("build markdown img %1, null, a").arg(grip),
                          QStringLiteral("found element b, related:2, "),
                          QStringLiteral("build markdown img %1, null, c").arg(gif)}));
}

void TestMarkdownBuild::countsTheLinksARenderingRecords_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("none") << "text ![pic](p.png)";
    QTest::newRow("plain") << "[a](u) and [b](v)\n\n# [c](w)";
    QTest::newRow("without content") << "[](u) [a](v)";
    QTest::newRow("inside a link") << "[a [b](v) c](u)";
    QTest::newRow("a picture inside a link") << "[![p](p.png)](u)";
    QTest::newRow("in a picture's alt text") << "![a [b](v)](p.png) [c](w)";
    QTest::newRow("in lists, quotes and tables")
        << "- [a](u)\n  > [b](v)\n\n| [c](w) | x |\n|-|-|\n| [d](z) | www.example.com |";
    QTest::newRow("autolinks") << "<https://example.com> www.example.org";
}

void TestMarkdownBuild::countsTheLinksARenderingRecords()
{
    QFETCH(QString, markdown);
    const CmarkDocument document(markdown.toUtf8());
    const MarkdownRendering rendering =
        renderMarkdownBlocks(cmark_node_first_child(document.root()), nullptr,
                             createMarkdownStyleSheet({}), 0, [](const QString &) {});
    QCOMPARE(countMarkdownLinks(cmark_node_first_child(document.root()), nullptr),
             rendering.links.size());
}

// Past a size, a document is built by two threads, cut at a top-level rule: the pieces, the
// links with their anchors and the log lines are those of the document rendered whole.
void TestMarkdownBuild::longDocumentBuiltInTwoHalvesIsTheDocumentBuiltWhole()
{
    QString markdown;
    for (int section = 0; markdown.size() < 400'000; ++section)
        markdown += QStringLiteral("## Section %1\n\n> [quote %1](related:%1)\n\n- item [%1](u%1)\n"
                                   "- ![p%1](%2)\n\n| a | [b%1](t) |\n|-|-|\n| 1 | 2 |\n\n"
                                   "Text with a [link %1](w%1) and *more*.\n\n---\n\n")
                        .arg(section)
                        .arg(grip);
    const MarkdownStyleSheet sheet = createMarkdownStyleSheet({});
    QStringList wholeLog;
    const MarkdownRendering whole =
        renderMarkdown(markdown, sheet, [&](const QString &line) { wholeLog << line; });
    const MarkdownBuild build = buildMarkdown(markdown, sheet, contextFor(1280));

    QCOMPARE(build.logLines, wholeLog);
    QCOMPARE(build.rendering.links, whole.links);
    QCOMPARE(build.rendering.pieces.size(), whole.pieces.size());
    for (size_t i = 0; i < whole.pieces.size(); ++i) {
        const MarkdownPiece &built = build.rendering.pieces[i];
        const MarkdownPiece &expected = whole.pieces[i];
        QCOMPARE(built.kind, expected.kind);
        QCOMPARE(built.picture, expected.picture);
        if (!expected.text)
            continue;
        // Same text, same anchors in the same places.
        QCOMPARE(built.script->makeDocument()->toHtml(), expected.text->toHtml());
    }
}

void TestMarkdownBuild::naturalWidth_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<qreal>("windowWidth");
    // -1: the widest text as the text engine lays it out; inf: as wide as the window
    QTest::addColumn<qreal>("expected");
    const qreal laidOut = -1;
    const qreal unbounded = qInf();

    QTest::newRow("a short line is its own width") << "Short words." << 1280.0 << laidOut;
    QTest::newRow("the lines of a block quote are measured apart")
        << QStringLiteral("> a few words on a line\n").repeated(60) << 1280.0 << laidOut;
    QTest::newRow("a heading and a list")
        << "# Title\n\n- one\n- two\n  - three\n\n1. x" << 1280.0 << laidOut;
    QTest::newRow("a long paragraph reaches the window")
        << QStringLiteral("word ").repeated(3000) << 1280.0 << unbounded;
    QTest::newRow("a table wider than the window")
        << QStringLiteral("|%1\n|%2\n|%3\n")
               .arg(QStringLiteral("head|").repeated(40), QStringLiteral("-|").repeated(40),
                    QStringLiteral("cell|").repeated(40))
        << 600.0 << unbounded;
    QTest::newRow("without a window any piece fills the frame") << "Short." << 0.0 << unbounded;
    QTest::newRow("a picture with its frame") << "![](" + grip + ")" << 1280.0 << 402.0;
    QTest::newRow("a picture as wide as the window") << "![](" + grip + ")" << 402.0 << unbounded;
    QTest::newRow("four thousand pictures")
        << QStringLiteral("![](%1)\n\n").arg(grip).repeated(4000) << 1280.0 << 402.0;
    QTest::newRow("a picture that cannot be read") << "![](assets/none.png)" << 1280.0 << 0.0;
    QTest::newRow("GIF cards measure themselves") << "![](" + gif + ")" << 1280.0 << 0.0;
}

void TestMarkdownBuild::naturalWidth()
{
    QFETCH(QString, markdown);
    QFETCH(qreal, windowWidth);
    QFETCH(qreal, expected);
    const MarkdownBuild build =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), contextFor(windowWidth));
    if (expected < 0) {
        expected = laidOutWidth(build);
        QVERIFY(expected > 0 && expected < windowWidth);
    }
    if (std::isinf(expected))
        QVERIFY2(std::isinf(build.naturalWidth), qPrintable(QString::number(build.naturalWidth)));
    else
        QCOMPARE(build.naturalWidth, expected);
}

// A piece said to reach the cap is at least that wide when laid out: the early answer only
// ever stands for a wider piece.
void TestMarkdownBuild::wideLinesAreWiderThanTheCap_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("Latin") << QStringLiteral("Paragraph with *emphasis* and `code`. ").repeated(40);
    QTest::newRow("Chinese") << QStringLiteral("把复杂的物体拆成**方块**和*圆柱*。").repeated(40);
    QTest::newRow("a long line after short ones") << QStringLiteral("> short\n").repeated(5) +
                                                         QStringLiteral("> ") +
                                                         QStringLiteral("long ").repeated(400);
}

void TestMarkdownBuild::wideLinesAreWiderThanTheCap()
{
    QFETCH(QString, markdown);
    const MarkdownRendering rendering = renderMarkdown(markdown, createMarkdownStyleSheet({}));
    QCOMPARE(rendering.pieces.size(), size_t(1));
    const qreal cap = 700;
    QCOMPARE(naturalTextWidth(*rendering.pieces.front().script, cap), cap);
    QTextDocument &document = *rendering.pieces.front().text;
    document.setTextWidth(-1);
    QVERIFY2(document.idealWidth() >= cap, qPrintable(QString::number(document.idealWidth())));
}

// A run left unmeasured because it is far narrower than the widest piece so far would not
// have widened the document: the widest piece comes out the same.
void TestMarkdownBuild::narrowRunsLeftUnmeasuredChangeNothing_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("list") << QStringLiteral("- item %1\n- another item\n  - nested item\n");
    QTest::newRow("ordered list") << QStringLiteral("1. one\n2. two\n10. ten %1\n");
    QTest::newRow("heading") << QStringLiteral("# A heading %1\n\nand a line\n");
    QTest::newRow("emphasis") << QStringLiteral("**Bold %1** and *italic* and `code`\n");
    QTest::newRow("quote") << QStringLiteral("> quoted %1\n");
    QTest::newRow("table") << QStringLiteral("| a %1 | b |\n|---|---|\n| c | d |\n");
    QTest::newRow("Chinese") << QStringLiteral("把物体拆成**方块**和*圆柱* %1。\n");
}

void TestMarkdownBuild::narrowRunsLeftUnmeasuredChangeNothing()
{
    QFETCH(QString, markdown);
    const qreal cap = 1000;
    for (const QString &filler : {QString(), QStringLiteral("a little longer text")}) {
        const MarkdownRendering rendering =
            renderMarkdown(markdown.arg(filler), createMarkdownStyleSheet({}));
        QCOMPARE(rendering.pieces.size(), size_t(1));
        const MarkdownRunScript &script = *rendering.pieces.front().script;
        const qreal exact = naturalTextWidth(script, cap);
        QVERIFY(exact > 0 && exact < cap);
        for (const qreal within : {exact / 2, exact, exact + 1, exact * 1.2, exact * 2, cap}) {
            const qreal answer = naturalTextWidth(script, cap, within);
            QVERIFY2(
                qMax(within, answer) == qMax(within, exact),
                qPrintable(QStringLiteral("%1 within %2: %3").arg(exact).arg(within).arg(answer)));
        }
    }
}

void TestMarkdownBuild::logLinesAreWrittenWhenTheBuildIsApplied()
{
    MessageCapture capture(MessageCapture::debugOf("tesserine"));
    MarkdownWithScrollbarState state;
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    state.setMarkdownText(QStringLiteral("![one](%1) [two](u)\n\n![three](%1)").arg(grip));
    QCOMPARE(capture.messages(), QStringList()); // nothing is applied before the loop turns
    QVERIFY(built.wait());
    QCOMPARE(capture.messages(),
             (QStringList{QStringLiteral("build markdown img %1, null, one").arg(grip),
                          QStringLiteral("found element two, u, "),
                          QStringLiteral("build markdown img %1, null, three").arg(grip)}));
    QCOMPARE(state.pieces()->rowCount(), 3); // picture, text, picture
}

// The view shows its placeholder while `loading`: from a new text until its build is
// applied, but not while the same text is built again for new window metrics.
void TestMarkdownBuild::loadingLastsUntilTheTextsBuildIsApplied()
{
    MarkdownWithScrollbarState state;
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    QSignalSpy loadingChanges(&state, &MarkdownWithScrollbarState::loadingChanged);
    QVERIFY(state.loading()); // nothing to show yet

    state.setMarkdownText(QStringLiteral("first"));
    QVERIFY(state.loading());
    QVERIFY(built.wait());
    QVERIFY(!state.loading());
    QCOMPARE(loadingChanges.count(), 1);

    state.setWindowSize(QSizeF(640, 480));
    QVERIFY(built.wait());
    QVERIFY(!state.loading());
    QCOMPARE(loadingChanges.count(), 1);

    state.setMarkdownText(QStringLiteral("second"));
    QVERIFY(state.loading());
    QCOMPARE(loadingChanges.count(), 2);
    QVERIFY(built.wait());
    QVERIFY(!state.loading());
    QCOMPARE(loadingChanges.count(), 3);
    QCOMPARE(state.rendering().pieces.front().script->makeDocument()->toPlainText(),
             QStringLiteral("second"));
}

void TestMarkdownBuild::newerBuildTakesThePlaceOfOneStillRunning()
{
    MessageCapture capture(MessageCapture::debugOf("tesserine"));
    MarkdownWithScrollbarState state;
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    state.setMarkdownText(QStringLiteral("Older ![old](old.png) text.\n\n").repeated(5000));
    state.setMarkdownText(QStringLiteral("Newer ![new](new.png)"));
    QVERIFY(built.wait());
    drainBackgroundWork(); // the older build ends too, and is never applied
    QCOMPARE(built.count(), 1);
    QCOMPARE(state.pieces()->rowCount(), 2);
    QCOMPARE(state.pieces()->pieces().at(1).path, QStringLiteral("new.png"));
    QCOMPARE(capture.messages(),
             QStringList{QStringLiteral("build markdown img new.png, null, new")});
    QVERIFY(!state.loading());
}

void TestMarkdownBuild::gifCardsWidenTheDocumentUntilTheNextDocument()
{
    MarkdownWithScrollbarState state;
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    state.setWindowSize(QSizeF(1280, 800));
    state.setMarkdownText(QStringLiteral("![](%1)\n\n![](%2)").arg(grip, gif));
    QVERIFY(built.wait());
    QCOMPARE(state.naturalWidth(), 402.0);

    state.noteGifCardWidth(452);
    QCOMPARE(state.naturalWidth(), 452.0);
    state.noteGifCardWidth(300); // the widest card counts
    QCOMPARE(state.naturalWidth(), 452.0);

    state.setMarkdownText(QStringLiteral("![](%1)").arg(grip));
    QVERIFY(built.wait());
    QCOMPARE(state.naturalWidth(), 402.0);
}

// A long document's pieces are let go over several turns of the event loop, and all of them
// in the end.
void TestMarkdownBuild::replacedDocumentsGoAFewAtATime()
{
    MarkdownRendering rendering = renderMarkdown(QStringLiteral("Text.\n\n---\n\n").repeated(500),
                                                 createMarkdownStyleSheet({}));
    QList<QPointer<QTextDocument>> documents;
    for (const MarkdownPiece &piece : rendering.pieces) {
        if (piece.text)
            documents << piece.text.get();
    }
    QCOMPARE(documents.size(), 500);
    const auto alive = [&documents] {
        return std::count_if(
            documents.begin(), documents.end(),
            [](const QPointer<QTextDocument> &document) { return !document.isNull(); });
    };

    disposeGradually(std::move(rendering));
    QVERIFY(alive() > 0);
    QVERIFY(alive() < 500); // the first batch goes at once
    QTRY_COMPARE(alive(), 0);
}

QTEST_MAIN(TestMarkdownBuild)
#include "test_markdown_build.moc"
