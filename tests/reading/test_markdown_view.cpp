#include "markdown_picture.h"
#include "markdown_renderer.h"
#include "markdown_style_sheet.h"
#include "markdown_with_scrollbar_state.h"
#include "pool_drain.h"

#include <QAbstractItemModelTester>
#include <QGlyphRun>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

namespace
{

MarkdownRendering render(const QString &markdown)
{
    return renderMarkdown(markdown, createMarkdownStyleSheet({}));
}

// The text of all pieces, pictures as "[path]", rules as "---": blocks end in "\n", line breaks
// inside a block stay U+2028, table and box boundaries are dropped.
QString flattened(const MarkdownRendering &rendering)
{
    QStringList parts;
    for (const MarkdownPiece &piece : rendering.pieces) {
        if (piece.kind == MarkdownPiece::Rule) {
            parts << QStringLiteral("---");
            continue;
        }
        if (piece.kind == MarkdownPiece::Picture) {
            parts << QLatin1Char('[') + piece.picture.path + QLatin1Char(']');
            continue;
        }
        QString text = piece.text->toRawText();
        text.remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
        parts << text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestMarkdownView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styleSheet();
    void picture_data();
    void picture();
    void documentStructure_data();
    void documentStructure();
    void linkInHeadingUsesLinkStyle();
    void pointSizesFollowTheSheetsResolution_data();
    void pointSizesFollowTheSheetsResolution();
    void tableCells();
    void reparsesOnlyWhenTextOrTypographyChange();
    void hostileDocument_data();
    void hostileDocument();
    void sharedPunctuationFollowsItsText_data();
    void sharedPunctuationFollowsItsText();
};

void TestMarkdownView::styleSheet()
{
    MarkdownTheme theme;
    theme.font = QFont(QStringLiteral("NotoSans"));
    const MarkdownStyleSheet sheet = createMarkdownStyleSheet(theme);
    const MarkdownStyleSheet defaults = defaultMarkdownStyleSheet(theme);

    const qreal sizes[6] = {40.5, 31.5, 27, 22.5, 18, 18};
    const qreal lineHeights[6] = {1.2, 1.225, 1.43, 1.4, 1.4, 1.4};
    for (int level = 0; level < 6; ++level) {
        QCOMPARE(sheet.headings[level].fontSize, sizes[level]);
        QCOMPARE(sheet.headings[level].lineHeight, lineHeights[level]);
        QCOMPARE(sheet.headings[level].weight, int(QFont::Bold));
        QCOMPARE(sheet.headings[level].color, defaults.headings[level].color);
    }
    struct Row {
        const MarkdownTextStyle &style, &fallback;
        qreal size, lineHeight;
    };
    const Row rows[] = {{sheet.paragraph, defaults.paragraph, 18, 1.6},
                        {sheet.link, defaults.link, 18, 1.6},
                        {sheet.code, defaults.code, 16.2, 1.25},
                        {sheet.blockquote, defaults.blockquote, 18, 1.4},
                        {sheet.checkbox, defaults.checkbox, 18, 1.4},
                        {sheet.listBullet, defaults.listBullet, 18, 1.4}};
    for (const Row &row : rows) {
        QCOMPARE(row.style.fontSize, row.size);
        QCOMPARE(row.style.lineHeight, row.lineHeight);
        QCOMPARE(row.style.weight, row.fallback.weight);
        QCOMPARE(row.style.color, row.fallback.color);
    }
    QCOMPARE(sheet.code.fontFamily, QStringLiteral("NotoSans"));
    QCOMPARE(sheet.listIndent, 48.0);

    // Everything the typography does not name keeps the theme's default.
    MarkdownStyleSheet rest = sheet;
    for (int level = 0; level < 6; ++level)
        rest.headings[level] = defaults.headings[level];
    rest.paragraph = defaults.paragraph;
    rest.link = defaults.link;
    rest.code = defaults.code;
    rest.blockquote = defaults.blockquote;
    rest.checkbox = defaults.checkbox;
    rest.listBullet = defaults.listBullet;
    rest.listIndent = defaults.listIndent;
    QVERIFY(rest == defaults);
}

void TestMarkdownView::picture_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isGif");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("gif in a folder")
        << "![a](assets/x/a.gif)"
        << "assets/x/a.gif" << true << "build markdown img assets/x/a.gif, null, a";
    QTest::newRow("capital GIF keeps its case")
        << "![](a.GIF)"
        << "a.GIF" << true << "build markdown img a.GIF, null, ";
    QTest::newRow("gif without a dot") << "![](x/agif)"
                                       << "x/agif" << true << "build markdown img x/agif, null, ";
    QTest::newRow("png is an asset image") << "![p](a.png \"T\")"
                                           << "a.png" << false << "build markdown img a.png, T, p";
    QTest::newRow("leading slash dropped")
        << "![](/assets/a.png)"
        << "assets/a.png" << false << "build markdown img assets/a.png, null, ";
    QTest::newRow("fragment dropped") << "![](a.gif#200x100)"
                                      << "a.gif" << true << "build markdown img a.gif, null, ";
    QTest::newRow("query dropped") << "![](a.png?v=2#x)"
                                   << "a.png" << false << "build markdown img a.png, null, ";
    QTest::newRow("percent-decoded")
        << "![](my%20dir/%E7%AE%B1.png)"
        << "my dir/箱.png" << false << "build markdown img my dir/箱.png, null, ";
    QTest::newRow("web address keeps only its path")
        << "![w](https://example.com/assets/a.png)"
        << "assets/a.png" << false << "build markdown img assets/a.png, null, w";
}

void TestMarkdownView::picture()
{
    QFETCH(QString, markdown);
    QFETCH(QString, path);
    QFETCH(bool, isGif);
    QFETCH(QString, logLine);

    QTest::ignoreMessage(QtDebugMsg, qPrintable(logLine));
    const MarkdownRendering rendering =
        render(QStringLiteral("before ") + markdown + QStringLiteral(" after"));
    QCOMPARE(rendering.pieces.size(), size_t(3));
    QCOMPARE(rendering.pieces[1].picture.path, path);
    QCOMPARE(rendering.pieces[1].picture.isGif, isGif);
    // The log line ends with the picture's words, which the picture keeps.
    QVERIFY(logLine.endsWith(QStringLiteral(", ") + rendering.pieces[1].picture.alt));
    QCOMPARE(flattened(rendering), QStringLiteral("before |[%1]| after").arg(path));
}

void TestMarkdownView::documentStructure_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("text");

    const QString ls(QChar::LineSeparator);
    QTest::newRow("soft break becomes a space") << "one  \ntwo\nthree"
                                                << "one" + ls + "two three";
    QTest::newRow("block quote keeps its line breaks") << "> one\n> two"
                                                       << "one" + ls + "two";
    QTest::newRow("inline html is text") << "a <b>bold</b> c"
                                         << "a <b>bold</b> c";
    QTest::newRow("html block is text") << "<div>\nx\n</div>"
                                        << "<div>" + ls + "x" + ls + "</div>";
    QTest::newRow("strikethrough and autolink") << "~~old~~ www.example.com"
                                                << "old www.example.com";
    QTest::newRow("task list") << "- [ ] open\n- [x] done"
                               << "\u2610 open\n\u2611 done";
    QTest::newRow("ordered list keeps its start") << "3. c\n4. d"
                                                  << "3. c\n4. d";
    QTest::newRow("nested list") << "- a\n  - b"
                                 << "\u2022 a\n\u25E6 b";
    QTest::newRow("item starting with a list") << "- - x"
                                               << "\u2022 \n\u25E6 x";
    QTest::newRow("numbering survives a picture") << "1. a ![](p.png)\n2. b"
                                                  << "1. a |[p.png]|2. b";
    QTest::newRow("code block lines") << "```\nint a;\nint b;\n```"
                                      << "int a;\nint b;";
    QTest::newRow("rule between paragraphs") << "a\n\n---\n\nb"
                                             << "a|---|b";
    QTest::newRow("picture inside a link follows its paragraph") << "[![alt](p.png)](u) after"
                                                                 << "alt after|[p.png]";
}

void TestMarkdownView::documentStructure()
{
    QFETCH(QString, markdown);
    QFETCH(QString, text);
    QCOMPARE(flattened(render(markdown)), text);
}

void TestMarkdownView::linkInHeadingUsesLinkStyle()
{
    const MarkdownRendering rendering = render(QStringLiteral("# Title [more](u)"));
    const QTextBlock block = rendering.pieces.front().text->firstBlock();
    QTextCharFormat title, link;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isAnchor())
            link = it.fragment().charFormat();
        else
            title = it.fragment().charFormat();
    }
    QCOMPARE(link.anchorHref(), markdownLinkAnchor(0));
    QVERIFY(title.fontPointSize() > link.fontPointSize());
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(link.fontWeight(), int(QFont::Normal));
    QCOMPARE(block.blockFormat().lineHeight(), 40.5 * 1.2);
}

void TestMarkdownView::pointSizesFollowTheSheetsResolution_data()
{
    QTest::addColumn<qreal>("logicalDpi");
    QTest::addColumn<qreal>("points"); // of an 18 pixel paragraph

    QTest::newRow("96 dpi") << 96.0 << 13.5;
    QTest::newRow("144 dpi") << 144.0 << 9.0;
    QTest::newRow("unknown resolution taken as 96 dpi") << 0.0 << 13.5;
}

void TestMarkdownView::pointSizesFollowTheSheetsResolution()
{
    QFETCH(qreal, logicalDpi);
    QFETCH(qreal, points);
    MarkdownStyleSheet sheet = createMarkdownStyleSheet({});
    sheet.logicalDpi = logicalDpi;
    const MarkdownRendering rendering = renderMarkdown(QStringLiteral("text"), sheet);
    const QTextBlock block = rendering.pieces.front().text->firstBlock();
    QCOMPARE(block.begin().fragment().charFormat().fontPointSize(), points);
}

void TestMarkdownView::tableCells()
{
    const MarkdownRendering rendering =
        render(QStringLiteral("| a | b |\n|:-|-:|\n| 1 | ![](p.gif) |\n| 3 | 4 |\n"));
    QCOMPARE(rendering.pieces.size(), size_t(2)); // the picture follows its table
    const QTextDocument &document = *rendering.pieces.front().text;
    QTextTable *table = qobject_cast<QTextTable *>(document.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("4"));
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(rendering.pieces[1].picture, (MarkdownPicture{QStringLiteral("p.gif"), true, {}}));
}

void TestMarkdownView::reparsesOnlyWhenTextOrTypographyChange()
{
    MarkdownWithScrollbarState state;
    MarkdownPieceModel *model = state.pieces();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    state.setMarkdownText(QStringLiteral("a ![](p.png) b\n\n---\n\n![](q.gif)"));
    QVERIFY(built.wait());
    QCOMPARE(resets.count(), 1);

    // The view chooses each piece's delegate by kind, and pictures by path.
    using Kind = MarkdownPieceModel::Kind;
    const QList<std::pair<Kind, QString>> expected{{Kind::Text, {}},
                                                   {Kind::Picture, QStringLiteral("p.png")},
                                                   {Kind::Text, {}},
                                                   {Kind::Rule, {}},
                                                   {Kind::Gif, QStringLiteral("q.gif")}};
    QCOMPARE(model->rowCount(), expected.size());
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        QCOMPARE(model->data(index, roles.key("kind")).toInt(), int(expected[row].first));
        QCOMPARE(model->data(index, roles.key("path")).toString(), expected[row].second);
        QCOMPARE(model->data(index, roles.key("breakAnywhere")).toBool(), false);
    }

    QFont sameFamily = state.themeFont();
    sameFamily.setPointSize(sameFamily.pointSize() + 3); // sizes are fixed by the typography
    state.setThemeFont(sameFamily);
    state.setMarkdownText(state.markdownText());
    drainBackgroundWork();
    QCOMPARE(built.count(), 1); // no build was started
    QCOMPARE(resets.count(), 1);

    state.setMarkdownText(QStringLiteral("other"));
    QVERIFY(built.wait());
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model->rowCount(), 1);
}

void TestMarkdownView::hostileDocument_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("breakAnywhere"); // a word too long to wrap at its ends

    QTest::newRow("thousands of nested block quotes")
        << QString(20000, QLatin1Char('>')) + QStringLiteral(" deep") << "deep" << false;
    QString lists;
    for (int depth = 0; depth < 5000; ++depth)
        lists += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("- level\n");
    QTest::newRow("thousands of nested list levels") << lists << "level" << false;
    QTest::newRow("list markers on one line")
        << QString(10000, QLatin1Char('-')).replace(QLatin1String("-"), QLatin1String("- ")) +
               QStringLiteral("x")
        << "x" << false;
    QTest::newRow("very long line") << QString(2'000'000, QLatin1Char('w')) << "www" << true;
    QTest::newRow("long line of Chinese text")
        << QStringLiteral("中文").repeated(20000) << "中文" << false;
    QString big;
    while (big.size() < 5'000'000)
        big += QStringLiteral("Paragraph with *emphasis* and a [link](related:1).\n\n");
    QTest::newRow("five megabytes") << big << "emphasis" << false;
    QString table = QStringLiteral("|a|b|c|d|\n|-|-|-|-|\n");
    for (int row = 0; row < 2500; ++row)
        table += QStringLiteral("|1|2|3|4|\n");
    QTest::newRow("ten thousand table cells") << table << "4" << false;
    // Twenty thousand "[" are one word.
    QTest::newRow("pathological emphasis")
        << QStringLiteral("*a **a ").repeated(20000) + QStringLiteral("[").repeated(20000) +
               QStringLiteral("_b").repeated(20000)
        << "a" << true;
}

void TestMarkdownView::hostileDocument()
{
    QFETCH(QString, markdown);
    QFETCH(QString, expectedText);
    QFETCH(bool, breakAnywhere);
    const MarkdownRendering rendering = render(markdown);
    QVERIFY(!rendering.pieces.empty());
    QVERIFY(flattened(rendering).contains(expectedText));
    const bool anyBreaksAnywhere =
        std::any_of(rendering.pieces.begin(), rendering.pieces.end(),
                    [](const auto &piece) { return piece.breakAnywhere; });
    QCOMPARE(anyBreaksAnywhere, breakAnywhere);
}

void TestMarkdownView::sharedPunctuationFollowsItsText_data()
{
    QTest::addColumn<QString>("markdown");
    // Per quotation mark, dash or ellipsis in order: 'c' drawn from the CJK face, 'l' not.
    QTest::addColumn<QString>("faces");
    QTest::newRow("quotes around Chinese") << QStringLiteral("点“上一帧”“下一帧”") << "cccc";
    QTest::newRow("single quotes in a Chinese sentence") << QStringLiteral("按‘下一帧’键") << "cc";
    QTest::newRow("quotes in English") << QStringLiteral("He said “hi” and ‘bye’.") << "llll";
    QTest::newRow("English quoted in Chinese") << QStringLiteral("他说“hello”。") << "cc";
    QTest::newRow("an apostrophe of English in Chinese")
        << QStringLiteral("这是 it’s 的意思") << "l";
    QTest::newRow("quotes around bold Chinese") << QStringLiteral("“**上一帧**”和“*下*”") << "cccc";
    QTest::newRow("quotes around a link") << QStringLiteral("看“[下一帧](u)”") << "cc";
    QTest::newRow("ellipsis and dash") << QStringLiteral("等一下……——好") << "cccc";
    QTest::newRow("dash between English words") << QStringLiteral("light—shadow 明暗") << "l";
}

// Punctuation that Chinese shares with Latin text is drawn full-width from the CJK face
// inside Chinese text and from the Latin face inside Latin text: read off the laid-out
// glyphs, whatever the text's runs are.
void TestMarkdownView::sharedPunctuationFollowsItsText()
{
    QFETCH(QString, markdown);
    QFETCH(QString, faces);
    MarkdownTheme theme;
    theme.font = QFont(QStringLiteral("Noto Sans"));
    const MarkdownRendering rendering = renderMarkdown(markdown, createMarkdownStyleSheet(theme));
    QCOMPARE(rendering.pieces.size(), size_t(1));
    QTextDocument *document = rendering.pieces.front().text.get();
    document->setTextWidth(2000);
    document->documentLayout(); // lays the document out
    const QString shared = QStringLiteral("“”‘’—…");
    QString drawn;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i) {
            if (!shared.contains(text.at(i)))
                continue;
            const QList<QGlyphRun> runs = block.layout()->glyphRuns(i, 1);
            QVERIFY(!runs.isEmpty());
            drawn += runs.constFirst().rawFont().familyName().contains(QLatin1String("CJK"))
                         ? QLatin1Char('c')
                         : QLatin1Char('l');
        }
    }
    QCOMPARE(drawn, faces);
}

QTEST_MAIN(TestMarkdownView)
#include "test_markdown_view.moc"
