#include "asset_bundle.h"
#include "fetch_gif.h"
#include "lesson_outline.h"
#include "markdown_build.h"

#include "document_view.h"
#include "qml_errors.h"
#include <QQuickTextDocument>
#include <QTextBlock>

namespace
{

MarkdownBuild build(const QString &markdown)
{
    return buildMarkdown(markdown, createMarkdownStyleSheet({}), {1280, QString()});
}

// `sections` sections, each a heading and `paragraphs` paragraphs, a rule between them.
QString sectionedLesson(int sections, int paragraphs)
{
    QString markdown;
    for (int s = 1; s <= sections; ++s) {
        markdown += QStringLiteral("## Section %1\n\n").arg(s);
        for (int p = 1; p <= paragraphs; ++p)
            markdown += QStringLiteral("Section %1, paragraph %2: words enough to fill a line "
                                       "or two in a window of ordinary width.\n\n")
                            .arg(s)
                            .arg(p);
        markdown += QStringLiteral("---\n\n");
    }
    return markdown;
}

QQuickItem *byName(QQuickItem *root, const QString &name)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == name; });
}

// The text of the outline entry that is marked as the reader's place, "" for none.
QString markedEntry(QQuickWindow *window)
{
    QQuickItem *mark = byName(window->contentItem(), QStringLiteral("outlineMark"));
    if (!mark)
        return {};
    return mark->parentItem()->property("heading").toString();
}

} // namespace

// The lesson's outline: its headings, the one the reader is under, and going to one.
class TestLessonOutline : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_bundle = std::make_unique<AssetBundle>(QStringLiteral(TESSERINE_SOURCE_DIR));
        AssetBundle::setInstance(m_bundle.get());
        m_gifAssets = std::make_unique<GifAssetSource>(
            [bundle = m_bundle.get()](const QString &path) { return bundle->read(path); });
        GifAssetSource::setInstance(m_gifAssets.get());
    }
    void cleanupTestCase()
    {
        GifAssetSource::setInstance(nullptr);
        AssetBundle::setInstance(nullptr);
    }
    void init() { failOnWarnings(); }

    void headingsInDocumentOrder();
    void headingTheReaderIsUnder_data();
    void headingTheReaderIsUnder();
    void theMarkFollowsTheReaderAndEnterGoesToAHeading();

private:
    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
};

void TestLessonOutline::headingsInDocumentOrder()
{
    const MarkdownBuild built =
        build(QStringLiteral("# 球体\n\n正文。\n\n## 光\n\n### 高光 *与* "
                             "亮面\n\n![图](p.png)\n\n## 影\n\n> 引用\n\n正文\n"));
    const QList<OutlineHeading> expected{{0, 0, 1, QStringLiteral("球体")},
                                         {0, 1, 2, QStringLiteral("光")},
                                         {0, 2, 3, QStringLiteral("高光 与 亮面")},
                                         {2, 0, 2, QStringLiteral("影")}};
    QCOMPARE(built.headings, expected);
}

void TestLessonOutline::headingTheReaderIsUnder_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("heading");
    // Headings: piece 0 (two), piece 3 (one).
    QTest::newRow("above the first") << 0 << 0 << -1;
    QTest::newRow("under the first") << 0 << 1 << 0;
    QTest::newRow("under the second") << 0 << 2 << 1;
    QTest::newRow("in a later piece") << 2 << 0 << 1;
    QTest::newRow("above the heading of its piece") << 3 << 0 << 1;
    QTest::newRow("under the last") << 5 << 0 << 2;
}

void TestLessonOutline::headingTheReaderIsUnder()
{
    QFETCH(int, piece);
    QFETCH(int, above);
    QFETCH(int, heading);
    LessonOutline outline;
    outline.setHeadings({{0, 0, 1, QStringLiteral("a")},
                         {0, 1, 2, QStringLiteral("b")},
                         {3, 0, 2, QStringLiteral("c")}});
    QCOMPARE(outline.headingAt(piece, above), heading);
}

void TestLessonOutline::theMarkFollowsTheReaderAndEnterGoesToAHeading()
{
    DocumentView view(sectionedLesson(12, 8), {800, 600});
    QVERIFY(view.shown());
    QTest::keySequence(view.window, QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    QVERIFY(view.settle());
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = byName(view.window->contentItem(), QStringLiteral("outlineList"))));
    QTRY_VERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("count").toInt(), 12);
    QCOMPARE(markedEntry(view.window), QStringLiteral("Section 1"));

    // Down to the ninth heading, far below the pieces built, and Enter: it is at the top.
    for (int k = 0; k < 8; ++k)
        QTest::keyClick(view.window, Qt::Key_Down);
    QTest::keyClick(view.window, Qt::Key_Return);
    QVariantAnimation *step = view.wheel->animation();
    if (step->state() == QAbstractAnimation::Running)
        step->setCurrentTime(step->duration());
    QVERIFY(view.settle() && view.settle());
    QTRY_VERIFY(!byName(view.window->contentItem(), QStringLiteral("outlineList")));
    QQuickItem *top = nullptr;
    for (QQuickItem *piece : view.builtPieces()) {
        const qreal at = view.topInView(piece);
        if (at <= 1 && at + piece->height() > 1)
            top = piece;
    }
    QVERIFY(top);
    auto *document = findItem(top,
                              [](QQuickItem *item) {
                                  return item->objectName() == QLatin1String("markdownText");
                              })
                         ->property("textDocument")
                         .value<QQuickTextDocument *>();
    QVERIFY(document);
    QVERIFY2(document->textDocument()->firstBlock().text().startsWith(QStringLiteral("Section 9")),
             qPrintable(document->textDocument()->firstBlock().text()));
    QVERIFY(qAbs(view.topInView(top)) <= 1);

    // Opened again, the outline marks the heading now at the top.
    QTest::keySequence(view.window, QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    QTRY_VERIFY(list->hasActiveFocus());
    QCOMPARE(markedEntry(view.window), QStringLiteral("Section 9"));
    // Escape closes it, and the keys scroll the document again.
    QTest::keyClick(view.window, Qt::Key_Escape);
    QTRY_VERIFY(!byName(view.window->contentItem(), QStringLiteral("outlineList")));
    const qreal before = view.frame->property("contentY").toReal();
    QTest::keyClick(view.window, Qt::Key_PageDown);
    if (step->state() == QAbstractAnimation::Running)
        step->setCurrentTime(step->duration());
    QVERIFY(view.settle());
    QVERIFY(view.frame->property("contentY").toReal() > before + 100);
}

QTEST_MAIN(TestLessonOutline)
#include "test_lesson_outline.moc"
