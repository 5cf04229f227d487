#include "find_text.h"
#include "lesson_find.h"
#include "markdown_build.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace
{

MarkdownBuild build(const QString &markdown)
{
    return buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
}

std::vector<FindSource> sourcesOf(const MarkdownBuild &built)
{
    std::vector<FindSource> sources;
    for (const MarkdownPiece &piece : built.rendering.pieces) {
        FindSource source;
        if (piece.kind == MarkdownPiece::Picture)
            source.text = piece.picture.alt;
        source.script = piece.script;
        sources.push_back(source);
    }
    return sources;
}

// The non-empty lines of a run as a search reads them, from its script and from the
// document the script makes.
QStringList linesFromScript(const MarkdownRunScript &script)
{
    return findableText(script).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList linesFromDocument(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

QString tutorial(const QString &folder)
{
    QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/tutorials/") + folder +
               QStringLiteral("/t.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList tutorialFolders()
{
    return QDir(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/tutorials"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Find in the lesson: what a search reads of a document, the matches it finds, and which
// is current as the reader steps through them.
class TestLessonFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchReadsTheTextTheDocumentShows_data();
    void searchReadsTheTextTheDocumentShows();
    void everyTutorialReadsAsItsDocuments();
    void matchesInTheScriptAreTheMatchesInTheDocument_data();
    void matchesInTheScriptAreTheMatchesInTheDocument();
    void matchesAreFoundInOrder_data();
    void matchesAreFoundInOrder();
    void stepsGoRoundTheEnds();
    void aNewSearchStartsWhereTheReaderIs();
    void closingTheBarShowsNoMatches();
    void theStatusSaysWhereTheCurrentMatchIs();
    void aStaleSearchIsAbandoned();
};

void TestLessonFind::searchReadsTheTextTheDocumentShows_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::newRow("paragraphs") << QStringLiteral("第一段 光影\n\n第二段, *斜体* 与 **粗体**\n");
    QTest::newRow("heading and list") << QStringLiteral("# 标题\n\n- 一\n- 二\n  - 三\n");
    QTest::newRow("table") << QStringLiteral(
        "| 甲 | 乙 |\n|---|---|\n| 明暗 | 交界线 |\n| x | y |\n");
    QTest::newRow("quote with a break")
        << QStringLiteral("> 引用一行  \n> 第二行\n>\n> 再一段\n\n之后\n");
    QTest::newRow("code block") << QStringLiteral("```\nline one\nline two\n```\n\nafter\n");
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b c&nbsp;d\n");
    QTest::newRow("code block after a paragraph")
        << QStringLiteral("before\n\n```\nline one\n```\n\nafter\n");
}

void TestLessonFind::searchReadsTheTextTheDocumentShows()
{
    QFETCH(QString, markdown);
    const MarkdownBuild built = build(markdown);
    QVERIFY(!built.rendering.pieces.empty());
    for (const MarkdownPiece &piece : built.rendering.pieces) {
        if (!piece.script)
            continue;
        const std::unique_ptr<QTextDocument> document = piece.script->makeDocument();
        QCOMPARE(linesFromScript(*piece.script), linesFromDocument(*document));
    }
}

// The lessons themselves: a search counts in their runs what their documents show.
void TestLessonFind::everyTutorialReadsAsItsDocuments()
{
    const QStringList folders = tutorialFolders();
    QVERIFY(!folders.isEmpty());
    for (const QString &folder : folders) {
        const MarkdownBuild built = build(tutorial(folder));
        for (const MarkdownPiece &piece : built.rendering.pieces) {
            if (!piece.script)
                continue;
            const std::unique_ptr<QTextDocument> document = piece.script->makeDocument();
            QCOMPARE(linesFromScript(*piece.script), linesFromDocument(*document));
        }
    }
}

void TestLessonFind::matchesInTheScriptAreTheMatchesInTheDocument_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("count");
    QTest::newRow("across formats")
        << QStringLiteral("明*暗*交界线, 明暗**交界**线\n") << QStringLiteral("明暗交界线") << 2;
    QTest::newRow("letter case") << QStringLiteral("Shadow, shadow and SHADOW\n")
                                 << QStringLiteral("shadow") << 3;
    QTest::newRow("not across blocks")
        << QStringLiteral("明暗\n\n交界线\n") << QStringLiteral("明暗交界线") << 0;
    QTest::newRow("in table cells")
        << QStringLiteral("| 光 | 影 |\n|---|---|\n| 光影 | 光影光影 |\n") << QStringLiteral("光影")
        << 3;
    QTest::newRow("no overlaps") << QStringLiteral("aaaa\n") << QStringLiteral("aa") << 2;
    QTest::newRow("space matches a no-break space")
        << QStringLiteral("a\u00a0b\n") << QStringLiteral("a b") << 1;
}

void TestLessonFind::matchesInTheScriptAreTheMatchesInTheDocument()
{
    QFETCH(QString, markdown);
    QFETCH(QString, needle);
    QFETCH(int, count);
    const MarkdownBuild built = build(markdown);
    qsizetype inScripts = 0;
    qsizetype inDocuments = 0;
    for (const MarkdownPiece &piece : built.rendering.pieces) {
        if (!piece.script)
            continue;
        inScripts += countAll(findableText(*piece.script), findNeedle(needle));
        inDocuments += findInDocument(*piece.script->makeDocument(), findNeedle(needle)).size();
    }
    QCOMPARE(inScripts, count);
    QCOMPARE(inDocuments, count);
}

void TestLessonFind::matchesAreFoundInOrder_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QList<int>>("pieces");
    // Pieces: text, picture, text.
    QTest::newRow("text around a picture") << QStringLiteral("球") << QList<int>{0, 0, 1, 2};
    QTest::newRow("a picture's description") << QStringLiteral("交界线") << QList<int>{1};
    QTest::newRow("nothing") << QStringLiteral("圆柱") << QList<int>{};
    QTest::newRow("empty") << QString() << QList<int>{};
}

void TestLessonFind::matchesAreFoundInOrder()
{
    QFETCH(QString, needle);
    QFETCH(QList<int>, pieces);
    const MarkdownBuild built =
        build(QStringLiteral("球体，画球\n\n![球的明暗交界线](p.png)\n\n再画一个球\n"));
    QCOMPARE(built.rendering.pieces.size(), size_t(3));
    const auto sources = std::make_shared<const std::vector<FindSource>>(sourcesOf(built));
    const FindMatches found = findMatches(sources, nullptr, findNeedle(needle));
    QList<int> seen;
    for (const FindMatch &match : found.matches)
        seen << match.piece;
    QCOMPARE(seen, pieces);
    // The second search reads the texts the first made.
    QVERIFY(found.texts);
    QCOMPARE(findMatches(sources, found.texts, findNeedle(needle)).matches, found.matches);
}

void TestLessonFind::stepsGoRoundTheEnds()
{
    LessonFind find;
    find.setSources(sourcesOf(build(QStringLiteral("光 光\n\n![](p.png)\n\n光\n"))));
    find.setActive(true);
    find.setQuery(QStringLiteral("光"));
    find.waitForMatches();
    QCOMPARE(find.count(), 3);
    QCOMPARE(find.current(), 0);
    QSignalSpy moved(&find, &LessonFind::currentChanged);
    find.next();
    QCOMPARE(find.currentPiece(), 0);
    QCOMPARE(find.currentOccurrence(), 1);
    find.next();
    QCOMPARE(find.currentPiece(), 2);
    QCOMPARE(find.currentOccurrence(), 0);
    find.next();
    QCOMPARE(find.current(), 0);
    find.previous();
    QCOMPARE(find.current(), 2);
    QCOMPARE(moved.count(), 4);
}

void TestLessonFind::aNewSearchStartsWhereTheReaderIs()
{
    LessonFind find;
    find.setSources(sourcesOf(build(QStringLiteral("光\n\n---\n\n光\n\n---\n\n光\n"))));
    find.setOrigin(3);
    find.setActive(true);
    find.setQuery(QStringLiteral("光"));
    find.waitForMatches();
    QCOMPARE(find.count(), 3);
    QCOMPARE(find.currentPiece(), 4);
    // Past the last match the search starts again at the first.
    find.setOrigin(5);
    find.setQuery(QStringLiteral("光光"));
    find.waitForMatches();
    find.setQuery(QStringLiteral("光"));
    find.waitForMatches();
    QCOMPARE(find.currentPiece(), 0);
}

void TestLessonFind::closingTheBarShowsNoMatches()
{
    LessonFind find;
    find.setSources(sourcesOf(build(QStringLiteral("光影\n"))));
    find.setActive(true);
    find.setQuery(QStringLiteral("光"));
    find.waitForMatches();
    QCOMPARE(find.highlighted(), QStringLiteral("光"));
    QVERIFY(find.hasMatch(0));
    QSignalSpy changed(&find, &LessonFind::matchesChanged);
    find.setActive(false);
    QCOMPARE(find.highlighted(), QString());
    QCOMPARE(changed.count(), 1);
    // Opened again, the words typed before are found again.
    find.setActive(true);
    find.waitForMatches();
    QCOMPARE(find.highlighted(), QStringLiteral("光"));
}

void TestLessonFind::theStatusSaysWhereTheCurrentMatchIs()
{
    LessonFind find;
    find.setSources(sourcesOf(build(QStringLiteral("光 光 光\n"))));
    find.setActive(true);
    QCOMPARE(find.status(), QString());
    find.setQuery(QStringLiteral("光"));
    find.waitForMatches();
    find.next();
    QCOMPARE(find.status(), QStringLiteral("2 / 3"));
    find.setQuery(QStringLiteral("影"));
    find.waitForMatches();
    QCOMPARE(find.status(), QStringLiteral("无匹配项"));
    QCOMPARE(find.current(), -1);
}

void TestLessonFind::aStaleSearchIsAbandoned()
{
    const auto sources = std::make_shared<const std::vector<FindSource>>(
        sourcesOf(build(QStringLiteral("光\n\n---\n\n光\n"))));
    const auto generation = std::make_shared<std::atomic<quint64>>(2);
    const FindMatches found = findMatches(sources, nullptr, QStringLiteral("光"), generation, 1);
    QVERIFY(found.abandoned);
    QVERIFY(found.matches.empty());
}

QTEST_MAIN(TestLessonFind)
#include "test_lesson_find.moc"
