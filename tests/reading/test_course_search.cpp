#include "course_index.h"
#include "course_search.h"
#include "find_text.h"
#include "lesson_find.h"
#include "markdown_build.h"
#include "navigation_stack.h"
#include "tutorial_catalogue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace
{

QString sourceText(const QString &assetPath)
{
    QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/") + assetPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The collection's catalogue, as the application reads it.
QList<TutorialInfo> collection()
{
    TutorialCatalogue catalogue;
    const LoadResult<qsizetype> appended =
        catalogue.appendEntries(sourceText(QString::fromLatin1(catalogue::assetPath)));
    return appended.ok() ? catalogue.entries() : QList<TutorialInfo>{};
}

LoadResult<QString> readSource(const QString &assetPath)
{
    QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/") + assetPath);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult<QString>::failure(QStringLiteral("cannot read ") + assetPath);
    return LoadResult<QString>::success(QString::fromUtf8(file.readAll()));
}

// Tutorials made of the texts given, read from memory.
struct Course {
    QList<TutorialInfo> tutorials;
    QHash<QString, QString> texts;

    void add(const QString &title, const QString &markdown)
    {
        const QString path = QStringLiteral("t%1.md").arg(tutorials.size() + 1);
        TutorialInfo info;
        info.title = title;
        info.markdownPath = path;
        tutorials << info;
        texts.insert(path, markdown);
    }
    ReadText reader() const
    {
        return [texts = texts](const QString &path) {
            return texts.contains(path)
                       ? LoadResult<QString>::success(texts.value(path))
                       : LoadResult<QString>::failure(QStringLiteral("no such document"));
        };
    }
};

// How many matches the lesson's own find counts in a document.
int lessonCount(const QString &markdown, const QString &words)
{
    const MarkdownBuild built =
        buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
    std::vector<FindSource> sources;
    for (const MarkdownPiece &piece : built.rendering.pieces)
        sources.push_back({piece.script, piece.picture.alt});
    return int(findMatches(std::make_shared<const std::vector<FindSource>>(sources), nullptr,
                           findNeedle(words))
                   .matches.size());
}

} // namespace

// Find across the course: the index of every tutorial, the tutorials and sentences a search
// lists, and a sentence chosen opening its tutorial at its match.
class TestCourseSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentenceAroundAMatch_data();
    void sentenceAroundAMatch();
    void listsTheTutorialsThatHaveTheWords();
    void everyTutorialOfTheCollectionThatMentionsTheWords_data();
    void everyTutorialOfTheCollectionThatMentionsTheWords();
    void aSentenceChosenOpensItsTutorialAtItsMatch();
    void wordsTypedBeforeTheIndexIsBuiltAreFoundOnceItIs();
};

void TestCourseSearch::sentenceAroundAMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("between full stops")
        << QStringLiteral("先画轮廓。再找明暗交界线，它最暗。最后画投影。")
        << QStringLiteral("明暗交界线") << QStringLiteral("再找明暗交界线，它最暗。");
    QTest::newRow("at the start of a block")
        << QStringLiteral("明暗交界线在哪里？\n下一块") << QStringLiteral("明暗交界线")
        << QStringLiteral("明暗交界线在哪里？");
    QTest::newRow("a long sentence is shortened")
        << QStringLiteral(
               "一二三四五六七八九十一二三四五六七八九十明暗一二三四五六七八九十一二三四五"
               "六七八九十。")
        << QStringLiteral("明暗")
        << QStringLiteral("…一二三四五六七八九十明暗一二三四五六七八九十…");
}

void TestCourseSearch::sentenceAroundAMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(QString, sentence);
    QCOMPARE(sentenceAround(text, text.indexOf(words), words.size(), 2 + 20), sentence);
}

void TestCourseSearch::listsTheTutorialsThatHaveTheWords()
{
    Course course;
    course.add(QStringLiteral("圆柱"),
               QStringLiteral("圆柱的明暗交界线是直的。另一句明暗交界线。\n"));
    course.add(QStringLiteral("线条"), QStringLiteral("只谈线条。\n"));
    course.add(QStringLiteral("球体"),
               QStringLiteral("# 球体\n\n![球的明暗交界线](p.png)\n\n明暗交界线；明暗交界线。\n"));
    const std::vector<CourseText> index = buildCourseIndex(course.tutorials, course.reader());
    QCOMPARE(index.size(), size_t(3));
    const QList<CourseHit> hits = searchCourse(index, findNeedle(QStringLiteral("明暗交界线")), 5);
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits[0].title, QStringLiteral("圆柱"));
    QCOMPARE(hits[0].count, 2);
    QCOMPARE(hits[0].sentences,
             (QList<CourseSentence>{{QStringLiteral("圆柱的明暗交界线是直的。"), 0},
                                    {QStringLiteral("另一句明暗交界线。"), 1}}));
    QCOMPARE(hits[1].title, QStringLiteral("球体"));
    QCOMPARE(hits[1].count, 3);
    QCOMPARE(hits[1].sentences.first(), (CourseSentence{QStringLiteral("球的明暗交界线"), 0}));
    // The counts are the lesson's own, so a sentence's match is the one its page shows.
    QCOMPARE(hits[1].count, lessonCount(course.texts.value(QStringLiteral("t3.md")),
                                        QStringLiteral("明暗交界线")));
}

void TestCourseSearch::everyTutorialOfTheCollectionThatMentionsTheWords_data()
{
    QTest::addColumn<QString>("words");
    QTest::newRow("明暗交界线") << QStringLiteral("明暗交界线");
    QTest::newRow("透视") << QStringLiteral("透视");
    QTest::newRow("铅笔") << QStringLiteral("铅笔");
}

// The collection itself: whichever tutorials the words are in, each is listed, with as many
// matches as its page counts.
void TestCourseSearch::everyTutorialOfTheCollectionThatMentionsTheWords()
{
    QFETCH(QString, words);
    const QList<TutorialInfo> tutorials = collection();
    QVERIFY(!tutorials.isEmpty());
    QStringList mentioning;
    for (const TutorialInfo &tutorial : tutorials) {
        if (sourceText(tutorial.markdownPath).contains(words))
            mentioning << tutorial.title;
    }
    QVERIFY(!mentioning.isEmpty());
    const std::vector<CourseText> index = buildCourseIndex(tutorials, readSource);
    QStringList listed;
    for (const CourseHit &hit : searchCourse(index, findNeedle(words), 5)) {
        listed << hit.title;
        QVERIFY(!hit.sentences.isEmpty());
        for (const CourseSentence &sentence : hit.sentences)
            QVERIFY2(sentence.text.contains(words, Qt::CaseInsensitive), qPrintable(sentence.text));
        for (const TutorialInfo &tutorial : tutorials) {
            if (tutorial.title == hit.title)
                QCOMPARE(hit.count, lessonCount(sourceText(tutorial.markdownPath), words));
        }
    }
    QCOMPARE(listed, mentioning);
}

void TestCourseSearch::aSentenceChosenOpensItsTutorialAtItsMatch()
{
    NavigationStack navigation(nullptr);
    NavigationStack::setInstance(&navigation);
    Course course;
    course.add(QStringLiteral("线条"), QStringLiteral("只谈线条。\n"));
    course.add(QStringLiteral("球体"), QStringLiteral("一句光影。\n\n再一句光影。\n"));
    CourseSearch search;
    search.setSource(course.tutorials, course.reader());
    search.setQuery(QStringLiteral("光影"));
    search.waitUntilReady();
    QCOMPARE(search.rows().size(), 2);
    QCOMPARE(search.status(), QStringLiteral("1 篇教程，共 2 处"));
    QSignalSpy pushed(&navigation, &NavigationStack::pushed);
    search.openResult(0, 1);
    QCOMPARE(pushed.count(), 1);
    QCOMPARE(pushed.first().at(0).toString(), QStringLiteral("t2.md"));
    QCOMPARE(search.takeFindRequest(QStringLiteral("t1.md")), QVariantMap());
    const QVariantMap request = search.takeFindRequest(QStringLiteral("t2.md"));
    QCOMPARE(request.value(QStringLiteral("words")).toString(), QStringLiteral("光影"));
    QCOMPARE(request.value(QStringLiteral("occurrence")).toInt(), 1);
    // Taken once: the tutorial opened again later opens at its top.
    QCOMPARE(search.takeFindRequest(QStringLiteral("t2.md")), QVariantMap());
    NavigationStack::setInstance(nullptr);
}

void TestCourseSearch::wordsTypedBeforeTheIndexIsBuiltAreFoundOnceItIs()
{
    Course course;
    course.add(QStringLiteral("球体"), QStringLiteral("光影。\n"));
    CourseSearch search;
    search.setSource(course.tutorials, course.reader());
    QSignalSpy results(&search, &CourseSearch::resultsChanged);
    search.setQuery(QStringLiteral("光影"));
    QCOMPARE(search.status(), QStringLiteral("正在读取教程…"));
    QVERIFY(results.wait());
    QCOMPARE(search.rows().size(), 1);
    search.setQuery(QStringLiteral("透视"));
    QCOMPARE(search.status(), QStringLiteral("没有教程提到“透视”"));
}

QTEST_MAIN(TestCourseSearch)
#include "test_course_search.moc"
