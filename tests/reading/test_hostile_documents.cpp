#include "asset_bundle.h"
#include "cmark_document.h"
#include "document_scroll_measure.h"
#include "markdown_build.h"
#include "markdown_with_scrollbar_state.h"

#include "item_search.h"
#include "qml_errors.h"
#include <QAbstractTextDocumentLayout>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

namespace
{

const QString grip = QStringLiteral("assets/tutorials/01-lines/grip.png"); // 400 × 300

QString table(int rows, int columns, const std::function<QString(int, int)> &cell)
{
    QString markdown;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            markdown += QLatin1Char('|') + cell(row, column);
        markdown += QStringLiteral("|\n");
        if (row == 0)
            markdown += QStringLiteral("|---").repeated(columns) + QStringLiteral("|\n");
    }
    return markdown;
}

// Each group's table, from the documents of a build's text pieces.
struct TableGroup {
    std::unique_ptr<QTextDocument> document;
    QTextTable *table = nullptr;
};

std::vector<TableGroup> tableGroups(const MarkdownBuild &build)
{
    std::vector<TableGroup> groups;
    for (const MarkdownPiece &piece : build.rendering.pieces) {
        TableGroup group{piece.script->makeDocument()};
        for (QTextFrame *frame : group.document->rootFrame()->childFrames())
            group.table = group.table ? group.table : qobject_cast<QTextTable *>(frame);
        groups.push_back(std::move(group));
    }
    return groups;
}

// Where the columns of a laid-out table start, from the blocks of its first row.
QList<qreal> columnEdges(TableGroup &group, qreal width)
{
    group.document->setTextWidth(width);
    QList<qreal> edges;
    for (int column = 0; column < group.table->columns(); ++column) {
        const QTextBlock block = group.table->cellAt(0, column).firstCursorPosition().block();
        edges << group.document->documentLayout()->blockBoundingRect(block).left();
    }
    return edges;
}

// A window of 800 × 600 made by `engine` that shows `markdown` in the document view; null
// when it could not be made.
QQuickWindow *showDocument(QQmlApplicationEngine &engine, const QString &markdown)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("markdown"), markdown}});
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Tesserine
        ApplicationWindow {
            id: window
            property string markdown
            width: 800; height: 600; visible: true
            MarkdownWithScrollbar { anchors.fill: parent; markdownText: window.markdown }
        })");
    const QList<QObject *> roots = engine.rootObjects();
    return roots.size() == 1 ? qobject_cast<QQuickWindow *>(roots.constFirst()) : nullptr;
}

// The plain text of the text pieces the document view has built, from the top down.
QStringList builtTexts(QQuickItem *frame)
{
    QList<QQuickItem *> texts =
        findItemsOfClass(frame, "QQuickTextEdit", QStringLiteral("markdownText"), false);
    std::sort(texts.begin(), texts.end(), [frame](QQuickItem *a, QQuickItem *b) {
        return a->mapToItem(frame, {}).y() < b->mapToItem(frame, {}).y();
    });
    QStringList plain;
    for (QQuickItem *text : std::as_const(texts)) {
        plain << text->property("textDocument")
                     .value<QQuickTextDocument *>()
                     ->textDocument()
                     ->toPlainText()
                     .trimmed();
    }
    return plain;
}

QString lastBuiltText(QQuickItem *frame)
{
    const QStringList texts = builtTexts(frame);
    return texts.isEmpty() ? QString() : texts.constLast();
}

// How far the document view's list is scrolled from the top of the document, its margin
// included, as the keys and the scrollbar count it; and the farthest it scrolls.
qreal scrolledOffset(QQuickItem *frame)
{
    return frame->property("contentY").toDouble() - frame->property("originY").toDouble() +
           frame->property("topMargin").toDouble();
}

qreal endOffset(QQuickItem *frame)
{
    return frame->property("contentHeight").toDouble() + frame->property("topMargin").toDouble() +
           frame->property("bottomMargin").toDouble() - frame->height();
}

// A document of more pieces than the view shows: it ends with the note that it ends early.
QString cappedDocument()
{
    return QStringLiteral("Rules\n\n") + QStringLiteral("***\n\n").repeated(100'010);
}

} // namespace

// Documents far beyond any tutorial open without holding up the UI thread: they are built on
// a worker, shown a few pieces at a time, and cut into pieces small enough to lay out at once.
class TestHostileDocuments : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AssetBundle> m_bundle;

private Q_SLOTS:
    void initTestCase()
    {
        // A line per picture would only slow the test down.
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
    }
    void cleanupTestCase() { AssetBundle::setInstance(nullptr); }
    void init() { failOnWarnings(); }
    void opensAndScrollsToTheEnd_data();
    void opensAndScrollsToTheEnd();
    void homeAndEndReachTheEnds_data();
    void homeAndEndReachTheEnds();
    void scrollbarDragsBuildOnlyWhatIsInView();
    void tableGroupsShareTheirColumns();
    void shortTableStaysOneTable();
    void largeTableRowsFillOnLaterTurns();
    void pieceLimitHoldsInsideOneBlock_data();
    void pieceLimitHoldsInsideOneBlock();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void paragraphOfManyRunsIsCut_data();
    void paragraphOfManyRunsIsCut();
};

void TestHostileDocuments::opensAndScrollsToTheEnd_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("pieces");       // at least
    QTest::addColumn<QString>("lastText"); // the last text piece's text starts so
    QTest::newRow("300 × 300 table") << table(300, 300, [](int row, int column) {
        return QStringLiteral("%1.%2").arg(row).arg(column);
    }) << 100 << QStringLiteral("297.0"); // groups of three rows of the 64 columns drawn
    QTest::newRow("20 000 pictures")
        << QStringLiteral("![](%1)\n\n").arg(grip).repeated(20'000) + QStringLiteral("The end.")
        << 20'001 << QStringLiteral("The end.");
    QTest::newRow("a word of 300 000 characters")
        << QStringLiteral("# Word\n\n") + QString(300'000, QLatin1Char('w')) << 70
        << QStringLiteral("www");
    QTest::newRow("10 000 nested quotes")
        << QStringLiteral("> ").repeated(10'000) + QStringLiteral("deep") << 1
        << QStringLiteral("deep");
    QTest::newRow("more pieces than are shown")
        << cappedDocument() << 100'001 << markdownTooLongMessage();
}

// The UI thread keeps turning while the document is built, the view shows its first pieces,
// and at the end its last: a hostile document's last part, or the note that it ends early.
void TestHostileDocuments::opensAndScrollsToTheEnd()
{
    QFETCH(QString, markdown);
    QFETCH(int, pieces);
    QFETCH(QString, lastText);

    int ticks = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    connect(&heartbeat, &QTimer::timeout, this, [&ticks] { ++ticks; });

    QQmlApplicationEngine engine;
    QQuickWindow *window = showDocument(engine, markdown);
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    heartbeat.start();
    QVERIFY(state->loading());
    QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 120'000);
    QVERIFY2(ticks >= 2, "the event loop stopped while the document was built");
    QVERIFY(state->pieces()->rowCount() >= pieces);

    QQuickItem *frame = findItem(window->contentItem(), QStringLiteral("documentFrame"));
    QVERIFY(frame);
    QTRY_VERIFY(!findItemsOfClass(frame, "QQuickTextEdit", {}, false).isEmpty() ||
                !findItemsOfClass(frame, "QQuickImage", {}, false).isEmpty());
    // A scroll while the pieces reflow to the document's new width is the list's own.
    QTRY_VERIFY(!frame->property("reflowPending").toBool());
    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtEnd"));
    QTRY_VERIFY2(lastBuiltText(frame).startsWith(lastText),
                 qPrintable(lastBuiltText(frame).left(80)));
}

void TestHostileDocuments::homeAndEndReachTheEnds_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("firstText"); // the first and the last text piece's text
    QTest::addColumn<QString>("lastText");  // start so
    QString paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs += QStringLiteral("Paragraph %1 says a few words about shading.\n\n").arg(i);
    QTest::newRow("a few screens")
        << QStringLiteral("Top\n\n%1![](%2)\n\nThe end.").arg(paragraphs, grip)
        << QStringLiteral("Top") << QStringLiteral("The end.");
    QTest::newRow("more pieces than are shown")
        << cappedDocument() << QStringLiteral("Rules") << markdownTooLongMessage();
}

// End and Home land exactly at the bottom and the top of the document and stay there, however
// many pieces lie between that the view never built and knows only by their average size.
void TestHostileDocuments::homeAndEndReachTheEnds()
{
    QFETCH(QString, markdown);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);

    QQmlApplicationEngine engine;
    QQuickWindow *window = showDocument(engine, markdown);
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 120'000);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QQuickItem *frame = findItem(window->contentItem(), QStringLiteral("documentFrame"));
    QVERIFY(frame);
    QVERIFY(endOffset(frame) > frame->height());

    QTest::keyClick(window, Qt::Key_End);
    QTRY_VERIFY_WITH_TIMEOUT(lastBuiltText(frame).startsWith(lastText), 60'000);
    QTRY_COMPARE_WITH_TIMEOUT(scrolledOffset(frame), endOffset(frame), 60'000);
    QTest::qWait(200); // pieces built at the end are laid out, and may change size
    QCOMPARE(scrolledOffset(frame), endOffset(frame));

    QTest::keyClick(window, Qt::Key_Home);
    QTRY_VERIFY_WITH_TIMEOUT(builtTexts(frame).value(0).startsWith(firstText), 60'000);
    QTRY_COMPARE_WITH_TIMEOUT(scrolledOffset(frame), 0.0, 60'000);
    QTest::qWait(200);
    QCOMPARE(scrolledOffset(frame), 0.0);
}

// Dragging the scrollbar's thumb sets the list's position anywhere in a document of 100 000
// pieces it knows only by their average size: each position builds the pieces there, never
// those between.
void TestHostileDocuments::scrollbarDragsBuildOnlyWhatIsInView()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = showDocument(engine, cappedDocument());
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 120'000);
    QQuickItem *frame = findItem(window->contentItem(), QStringLiteral("documentFrame"));
    QVERIFY(frame);
    QTRY_VERIFY(!frame->property("reflowPending").toBool());
    auto *pieces = frame->property("contentItem").value<QQuickItem *>();
    QVERIFY(pieces);
    auto *thumb = window->findChild<DocumentScrollMeasure *>();
    QVERIFY(thumb);
    int mostBuilt = 0;
    // Where a drag puts the thumb, from the top of its track to the bottom.
    for (const qreal share : {0.5, 1.0, 0.25, 0.0, 0.75}) {
        thumb->moveTo(share);
        QVERIFY(qAbs(thumb->position() - share) < 0.001);
        QTest::qWait(100);
        mostBuilt = qMax(mostBuilt, int(pieces->childItems().size()));
    }
    QVERIFY2(mostBuilt < 1000, qPrintable(QString::number(mostBuilt)));
    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtEnd"));
    QTRY_VERIFY(lastBuiltText(frame).startsWith(markdownTooLongMessage()));
}

// A table drawn in groups of rows draws the same columns in every group, though each group's
// cells differ in length, so that it reads as one table; the header row heads the first.
void TestHostileDocuments::tableGroupsShareTheirColumns()
{
    const QString markdown = table(201, 4, [](int row, int column) {
        if (row == 0)
            return QStringLiteral("Head %1").arg(column);
        return column == 1 && row > 150 ? QStringLiteral("a much longer cell in a late row")
                                        : QStringLiteral("c%1").arg(row);
    });
    const MarkdownBuild build =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
    std::vector<TableGroup> groups = tableGroups(build);
    QVERIFY(groups.size() > 2);
    int rows = 0;
    for (TableGroup &group : groups) {
        QVERIFY(group.table);
        rows += group.table->rows();
        QCOMPARE(columnEdges(group, 700), columnEdges(groups.front(), 700));
    }
    QCOMPARE(rows, 201);
    QCOMPARE(groups.front().table->cellAt(0, 0).firstCursorPosition().block().text(),
             QStringLiteral("Head 0"));
    QVERIFY(groups.front().table->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight() ==
            QFont::Bold);
    QCOMPARE(groups[1].table->cellAt(0, 0).firstCursorPosition().block().text(),
             QStringLiteral("c%1").arg(groups.front().table->rows()));
}

// The tables of a tutorial are drawn whole, sized by the text engine from their cells.
void TestHostileDocuments::shortTableStaysOneTable()
{
    const MarkdownBuild build = buildMarkdown(
        table(10, 4,
              [](int row, int column) { return QStringLiteral("r%1 c%2").arg(row).arg(column); }),
        createMarkdownStyleSheet({}), {1280, QString()});
    std::vector<TableGroup> groups = tableGroups(build);
    QCOMPARE(groups.size(), size_t(1));
    QVERIFY(groups.front().table);
    QCOMPARE(groups.front().table->rows(), 10);
    QVERIFY(groups.front().table->format().columnWidthConstraints().isEmpty());
}

// The rows of a table too large to draw whole are laid out a group at a time, each on a turn
// of the event loop of its own: a text item is blank space about as tall as its rows until its
// turn comes, so that its rows do not move the page when they come. An item gone by then is
// passed over.
void TestHostileDocuments::largeTableRowsFillOnLaterTurns()
{
    MarkdownWithScrollbarState state;
    state.setWindowSize({800, 600});
    state.setMarkdownText(QStringLiteral("Intro\n\n***\n\n") +
                          table(30, 64, [](int row, int column) {
                              return QStringLiteral("%1.%2").arg(row).arg(column);
                          }));
    QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 60'000);
    // The paragraph, the rule, then the table in groups of three rows.
    const std::vector<MarkdownPiece> &pieces = state.rendering().pieces;
    QCOMPARE(pieces.size(), size_t(12));
    QCOMPARE(pieces[0].placeholderHeight, 0.0);
    for (size_t i = 2; i < pieces.size(); ++i)
        QVERIFY(pieces[i].placeholderHeight > 0);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit { width: 800; textMargin: 0; "
                      "textFormat: TextEdit.RichText }",
                      {});
    std::vector<std::unique_ptr<QObject>> edits;
    const auto textOf = [&edits](size_t edit) {
        return edits[edit]
            ->property("textDocument")
            .value<QQuickTextDocument *>()
            ->textDocument()
            ->toPlainText()
            .trimmed();
    };
    const auto heightOf = [&edits](size_t edit) {
        return edits[edit]->property("implicitHeight").toDouble();
    };
    const std::vector<int> indices{0, 2, 3, 4}; // edit K shows piece indices[K]
    for (int index : indices) {
        edits.emplace_back(component.create());
        QVERIFY2(edits.back(), qPrintable(component.errorString()));
        state.fillText(index, edits.back()->property("textDocument").value<QQuickTextDocument *>());
    }
    QCOMPARE(textOf(0), QStringLiteral("Intro"));
    for (size_t edit = 1; edit < 4; ++edit) {
        QCOMPARE(textOf(edit), QString());
        QCOMPARE(heightOf(edit), pieces[size_t(indices[edit])].placeholderHeight);
    }

    edits[2].reset();
    QTRY_VERIFY(textOf(3).startsWith(QStringLiteral("6.0")));
    QVERIFY(textOf(1).startsWith(QStringLiteral("0.0")));
    for (size_t edit : {1, 3}) {
        const qreal expected = pieces[size_t(indices[edit])].placeholderHeight;
        QVERIFY2(
            qAbs(heightOf(edit) - expected) < 0.1 * heightOf(edit),
            qPrintable(QStringLiteral("%1 high, %2 expected").arg(heightOf(edit)).arg(expected)));
    }
}

void TestHostileDocuments::pieceLimitHoldsInsideOneBlock_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("a list of pictures") << QStringLiteral("- ![](%1)\n").arg(grip).repeated(50);
    QTest::newRow("a quote of pictures") << QStringLiteral("> ![](%1)\n>\n").arg(grip).repeated(50);
}

// A document that is one long list or quote stops being rendered where its pieces reach the
// limit, not after all of them are made.
void TestHostileDocuments::pieceLimitHoldsInsideOneBlock()
{
    QFETCH(QString, markdown);
    const CmarkDocument document(markdown.toUtf8());
    const MarkdownRendering rendering = renderMarkdownBlocks(
        cmark_node_first_child(document.root()), nullptr, createMarkdownStyleSheet({}), 0,
        [](const QString &) {}, 10);
    QCOMPARE(rendering.pieces.size(), size_t(10));
}

void TestHostileDocuments::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("markdown");
    // 𠮷 is one character written as two UTF-16 units; é here is e and a combining accent.
    QTest::newRow("a block of 40 000 characters past the 16-bit range")
        << QString::fromUtf8("\xF0\xA0\xAE\xB7").repeated(40'000);
    QTest::newRow("a word of 5 000 accented letters")
        << QLatin1Char('a') + QString::fromUtf8("e\xCC\x81").repeated(5'000);
}

// A long block or word is cut between runs at a character's edge: never between the two
// halves of a character written as two units, nor before an accent that belongs to the
// letter before it.
void TestHostileDocuments::cutsKeepCharactersWhole()
{
    QFETCH(QString, markdown);
    const MarkdownBuild build =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
    QVERIFY(build.rendering.pieces.size() > 1);
    QString joined;
    for (const MarkdownPiece &piece : build.rendering.pieces) {
        for (const MarkdownRunScript::Step &step : piece.script->steps()) {
            if (step.kind != MarkdownRunScript::Kind::InsertText)
                continue;
            QVERIFY(!step.text.front().isLowSurrogate() && !step.text.front().isMark());
            QVERIFY(!step.text.back().isHighSurrogate());
            joined += step.text;
        }
    }
    QCOMPARE(joined, markdown);
}

void TestHostileDocuments::paragraphOfManyRunsIsCut_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("text");   // the paragraph's text
    QTest::addColumn<int>("mostRuns");   // of text per piece
    QTest::addColumn<int>("fewestRuns"); // in every piece but the last
    QString links, unbroken, text, unbrokenText;
    for (int i = 0; i < 5000; ++i) {
        links += QStringLiteral("[l%1](u) ").arg(i);
        unbroken += QStringLiteral("[l%1](u)").arg(i);
        text += QStringLiteral("l%1 ").arg(i);
        unbrokenText += QStringLiteral("l%1").arg(i);
    }
    text.chop(1);
    QTest::newRow("5 000 links") << links << text << 512 << 256;
    // One word of 25 000 characters: cut by its length first.
    QTest::newRow("5 000 links without a blank between them")
        << unbroken << unbrokenText << 2048 << 0;
    QTest::newRow("emphasis and code in turn")
        << QStringLiteral("*a* `b` ").repeated(3000)
        << QStringLiteral("a b ").repeated(3000).chopped(1) << 512 << 256;
}

// A paragraph of thousands of links or other inline runs is shown as pieces of a bounded
// number of runs, cut after a blank where there is one: the text item lays out a block in
// time that grows with the square of its runs. Nothing of the text is lost in the cuts.
void TestHostileDocuments::paragraphOfManyRunsIsCut()
{
    QFETCH(QString, markdown);
    QFETCH(QString, text);
    QFETCH(int, mostRuns);
    QFETCH(int, fewestRuns);
    const MarkdownBuild build =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
    QVERIFY(build.rendering.pieces.size() > 1);
    QString joined;
    for (const MarkdownPiece &piece : build.rendering.pieces) {
        int runs = 0;
        for (const MarkdownRunScript::Step &step : piece.script->steps()) {
            if (step.kind != MarkdownRunScript::Kind::InsertText)
                continue;
            ++runs;
            joined += step.text;
        }
        QVERIFY2(runs <= mostRuns, qPrintable(QString::number(runs)));
        QVERIFY2(runs >= fewestRuns || &piece == &build.rendering.pieces.back(),
                 qPrintable(QString::number(runs))); // no more cuts than needed
    }
    QCOMPARE(joined, text);
}

QTEST_MAIN(TestHostileDocuments)
#include "test_hostile_documents.moc"
