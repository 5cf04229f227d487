#include "markdown_renderer.h"
#include "markdown_style_sheet.h"
#include "markdown_text_outline.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace
{

using Kind = MarkdownTextBlock::Kind;

// The blocks of a rendered document as a screen reader gets them, one "kind:text" each, and
// its links as "text→address".
QStringList blocksOf(const MarkdownRendering &rendering)
{
    QStringList found;
    for (const MarkdownPiece &piece : rendering.pieces) {
        if (piece.kind != MarkdownPiece::Text)
            continue;
        for (const MarkdownTextBlock &block : markdownTextBlocks(*piece.text)) {
            static const char *const kinds[] = {"p", "h", "li", "td"};
            QString kind = QString::fromLatin1(kinds[block.kind]);
            if (block.kind == Kind::Heading)
                kind += QString::number(block.level);
            found << kind + QLatin1Char(':') + block.text;
        }
    }
    return found;
}

QStringList linksOf(const MarkdownRendering &rendering)
{
    QStringList found;
    for (const MarkdownPiece &piece : rendering.pieces) {
        if (piece.kind != MarkdownPiece::Text)
            continue;
        for (const MarkdownTextLink &link : markdownTextLinks(*piece.text)) {
            const qsizetype index = markdownLinkIndex(link.anchor);
            found << link.text + QStringLiteral("→") + rendering.links.value(index).href;
        }
    }
    return found;
}

} // namespace

// What a screen reader is told a rendered lesson is made of: its headings with their levels,
// paragraphs, list items and table cells in document order, and its links with their
// addresses; boxes of quotes and code are paragraphs, not tables.
class TestMarkdownTextOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("blocks");

        QTest::newRow("headings keep their level")
            << "# One\n\ntext\n\n### Three"
            << QStringList{QStringLiteral("h1:One"), QStringLiteral("p:text"),
                           QStringLiteral("h3:Three")};
        QTest::newRow("list items carry their marker")
            << "1. first\n2. second\n\nafter"
            << QStringList{QStringLiteral("li:1. first"), QStringLiteral("li:2. second"),
                           QStringLiteral("p:after")};
        QTest::newRow("a loose item's second paragraph is a paragraph")
            << "- a\n\n  more\n- b"
            << QStringList{QStringLiteral("li:• a"), QStringLiteral("p:more"),
                           QStringLiteral("li:• b")};
        QTest::newRow("table cells, row by row")
            << "| a | b |\n|---|---|\n| 1 | 2 |"
            << QStringList{QStringLiteral("td:a"), QStringLiteral("td:b"), QStringLiteral("td:1"),
                           QStringLiteral("td:2")};
        QTest::newRow("a quote's box is no table")
            << "> quoted\n> on" << QStringList{QStringLiteral("p:quoted on")};
        QTest::newRow("a code block's lines are paragraphs")
            << "```\nx = 1\ny = 2\n```"
            << QStringList{QStringLiteral("p:x = 1"), QStringLiteral("p:y = 2")};
        QTest::newRow("an empty document has no block") << "" << QStringList{};
    }

    void blocks()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, blocks);
        const MarkdownRendering rendering = renderMarkdown(markdown, createMarkdownStyleSheet({}));
        QCOMPARE(blocksOf(rendering), blocks);
    }

    void links_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QStringList>("links");

        QTest::newRow("a link with its address")
            << "see [the wiki](https://example.com/a) here"
            << QStringList{QStringLiteral("the wiki→https://example.com/a")};
        QTest::newRow("a link in two formats is one link")
            << "[**bold** plain](related:3)" << QStringList{QStringLiteral("bold plain→related:3")};
        QTest::newRow("two links side by side stay two")
            << "[a](x:1)[b](x:2)" << QStringList{QStringLiteral("a→x:1"), QStringLiteral("b→x:2")};
        QTest::newRow("a link in a heading and in a cell")
            << "# [top](x:1)\n\n| [c](x:2) |\n|---|"
            << QStringList{QStringLiteral("top→x:1"), QStringLiteral("c→x:2")};
    }

    void links()
    {
        QFETCH(QString, markdown);
        QFETCH(QStringList, links);
        const MarkdownRendering rendering = renderMarkdown(markdown, createMarkdownStyleSheet({}));
        QCOMPARE(linksOf(rendering), links);
    }

    // The outline follows the text item's document as the view fills it, and hands each
    // block the links inside it.
    void outlineFollowsItsDocument()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.RichText }", QUrl());
        std::unique_ptr<QObject> edit(component.create());
        QVERIFY2(edit, qPrintable(component.errorString()));
        auto *document = edit->property("textDocument").value<QQuickTextDocument *>();
        QVERIFY(document);
        MarkdownTextOutline outline;
        QSignalSpy changed(&outline, &MarkdownTextOutline::outlineChanged);
        outline.setDocument(document);
        QVERIFY(outline.blocks().isEmpty());

        const MarkdownRendering rendering =
            renderMarkdown(QStringLiteral("## Title\n\nread [this](x:1) and [that](x:2)"),
                           createMarkdownStyleSheet({}));
        QTextCursor(document->textDocument())
            .insertFragment(QTextDocumentFragment(rendering.pieces.front().text.get()));
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(outline.blocks().size(), 2);
        const QVariantMap heading = outline.blocks().at(0).toMap();
        QCOMPARE(heading.value(QStringLiteral("role")).toInt(), int(QAccessible::Heading));
        QCOMPARE(heading.value(QStringLiteral("level")).toInt(), 2);
        QCOMPARE(heading.value(QStringLiteral("links")).toList().size(), 0);
        const QVariantList links =
            outline.blocks().at(1).toMap().value(QStringLiteral("links")).toList();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.at(1).toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("that"));

        // Emptied, it has no block, and says so once.
        document->textDocument()->clear();
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(outline.blocks().isEmpty());
    }
};

QTEST_MAIN(TestMarkdownTextOutline)
#include "test_markdown_text_outline.moc"
