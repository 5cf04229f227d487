#include "asset_bundle.h"
#include "fetch_gif.h"
#include "find_highlight.h"
#include "lesson_find.h"
#include "text_zoom.h"

#include "document_view.h"
#include "qml_errors.h"
#include <QInputMethodEvent>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextLayout>

namespace
{

// `count` short paragraphs, each a piece of its own between rules; the words looked for are
// in paragraph 2 and far down, in paragraph `far`, where the list has built nothing yet.
QString longLesson(int count, int far, const QString &words)
{
    QString markdown;
    for (int k = 1; k <= count; ++k) {
        const bool holds = k == 2 || k == far;
        markdown += QStringLiteral("Paragraph %1 %2 of the lesson.\n\n---\n\n")
                        .arg(k)
                        .arg(holds ? words : QStringLiteral("says nothing much"));
    }
    return markdown;
}

QTextDocument *documentOf(QQuickItem *textItem)
{
    auto *document =
        textItem ? textItem->property("textDocument").value<QQuickTextDocument *>() : nullptr;
    return document ? document->textDocument() : nullptr;
}

// Where the text item lays out the character at `position`, in its own coordinates.
QRectF placeOf(QQuickItem *textItem, int position)
{
    QRectF place;
    QMetaObject::invokeMethod(textItem, "positionToRectangle", Q_RETURN_ARG(QRectF, place),
                              Q_ARG(int, position));
    return place;
}

// The marks drawn behind the text from `from` to `to` (a match), in the text item's
// coordinates, in the order they are drawn.
QList<FindHighlight::Mark> marksOver(QQuickItem *piece, int from, int to)
{
    QQuickItem *text = findItem(piece, QStringLiteral("markdownText"));
    auto *highlight =
        qobject_cast<FindHighlight *>(findItem(piece, QStringLiteral("findHighlight")));
    QList<FindHighlight::Mark> over;
    if (!text || !highlight)
        return over;
    const QRectF start = placeOf(text, from);
    const QRectF end = placeOf(text, to);
    for (FindHighlight::Mark mark : highlight->marks()) {
        mark.area = highlight->mapRectToItem(text, mark.area);
        const bool below = mark.area.top() < start.top() - 1 || mark.area.top() > end.top() + 1;
        const bool before =
            qAbs(mark.area.top() - start.top()) < 1 && mark.area.left() < start.x() - 1;
        const bool after = qAbs(mark.area.top() - end.top()) < 1 && mark.area.right() > end.x() + 1;
        if (!below && !before && !after)
            over.append(mark);
    }
    return over;
}

// Whether the marks cover the text from `from` to `to` exactly, line by line.
bool marksCover(QQuickItem *piece, int from, int to)
{
    QQuickItem *text = findItem(piece, QStringLiteral("markdownText"));
    const QList<FindHighlight::Mark> marks = marksOver(piece, from, to);
    if (!text || marks.isEmpty())
        return false;
    const QRectF start = placeOf(text, from);
    const QRectF end = placeOf(text, to);
    return qAbs(marks.constFirst().area.left() - start.x()) < 1 &&
           qAbs(marks.constFirst().area.top() - start.top()) < 1 &&
           qAbs(marks.constLast().area.right() - end.x()) < 1 &&
           qAbs(marks.constLast().area.top() - end.top()) < 1 &&
           std::all_of(marks.begin(), marks.end(),
                       [](const FindHighlight::Mark &mark) { return mark.area.width() > 1; });
}

// The text items of the built pieces that mark `words` behind their text, and whether one of
// them marks it in `colour`.
struct Highlights {
    int items = 0;
    bool inColour = false;
};

Highlights highlightsOf(const DocumentView &view, const QString &words, const QColor &colour)
{
    Highlights seen;
    for (QQuickItem *piece : view.builtPieces()) {
        const QTextDocument *document = documentOf(findItem(piece, QStringLiteral("markdownText")));
        auto *highlight =
            qobject_cast<FindHighlight *>(findItem(piece, QStringLiteral("findHighlight")));
        if (!document || !highlight)
            continue;
        bool highlighted = false;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const qsizetype at = block.text().indexOf(words);
            if (at < 0)
                continue;
            const int from = block.position() + int(at);
            if (!marksCover(piece, from, from + int(words.size())))
                continue;
            highlighted = true;
            for (const FindHighlight::Mark &mark :
                 marksOver(piece, from, from + int(words.size()))) {
                const QColor drawn =
                    mark.current ? highlight->currentColor() : highlight->matchColor();
                seen.inColour = seen.inColour || drawn == colour;
            }
        }
        seen.items += highlighted ? 1 : 0;
    }
    return seen;
}

// The built piece whose text holds `text`.
QQuickItem *pieceWith(const DocumentView &view, const QString &text)
{
    for (QQuickItem *piece : view.builtPieces()) {
        QQuickItem *item = findItem(piece, [](QQuickItem *found) {
            return found->objectName() == QLatin1String("markdownText");
        });
        const QTextDocument *document = documentOf(item);
        if (document && document->toPlainText().contains(text))
            return piece;
    }
    return nullptr;
}

} // namespace

// Find in the lesson, as the reader uses it: Ctrl+F, words typed, Enter and F3 through the
// matches, Escape out.
class TestFindInLesson : public QObject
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

    void stepsBringAFarMatchIntoView_data();
    void stepsBringAFarMatchIntoView();
    void escapeClosesTheBarAndTheKeysScrollAgain();
    void marksLieUnderTheWords_data();
    void marksLieUnderTheWords();
    void aFarMatchInALongPieceIsMarkedWhenReached();

private:
    // Opens the find bar by its key and types `words`; waits for the matches.
    static bool typeInFindBar(DocumentView &view, const QString &words)
    {
        QTest::keySequence(view.window, QKeySequence::Find);
        QQuickItem *field = findItem(view.window->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("findField");
        });
        if (!field || !field->hasActiveFocus())
            return false;
        // Latin words are typed key by key; Chinese ones come as an input method gives
        // them, composed first (what is composed is not looked for), then committed.
        if (words.front().unicode() < 0x80) {
            for (const QChar c : words)
                QTest::keyClick(view.window, c.toLatin1());
        } else {
            QInputMethodEvent composing(QStringLiteral("mingan"), {});
            QGuiApplication::sendEvent(QGuiApplication::focusObject(), &composing);
            view.state->find()->waitForMatches();
            if (view.state->find()->status() != QString())
                return false;
            QInputMethodEvent commit;
            commit.setCommitString(words);
            QGuiApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        }
        view.state->find()->waitForMatches();
        return view.settle();
    }
    // Runs the frame's scroll to its end and lets the list build what came into view.
    static bool scrolled(DocumentView &view)
    {
        QVariantAnimation *step = view.wheel->animation();
        if (step->state() == QAbstractAnimation::Running)
            step->setCurrentTime(step->duration());
        return view.settle() && view.settle();
    }

    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
};

void TestFindInLesson::stepsBringAFarMatchIntoView_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("stepKey");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter, Latin words")
        << QStringLiteral("umbra") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("F3, Chinese words")
        << QStringLiteral("明暗交界线") << int(Qt::Key_F3) << int(Qt::NoModifier);
    // Back from the first match is round to the last.
    QTest::newRow("Shift+Enter") << QStringLiteral("umbra") << int(Qt::Key_Return)
                                 << int(Qt::ShiftModifier);
    QTest::newRow("Shift+F3") << QStringLiteral("umbra") << int(Qt::Key_F3)
                              << int(Qt::ShiftModifier);
}

void TestFindInLesson::stepsBringAFarMatchIntoView()
{
    QFETCH(QString, words);
    QFETCH(int, stepKey);
    QFETCH(int, modifiers);
    const int far = 400;
    DocumentView view(longLesson(far + 20, far, words), {800, 600});
    QVERIFY(view.shown());
    QVERIFY(typeInFindBar(view, words));
    LessonFind *find = view.state->find();
    QCOMPARE(find->status(), QStringLiteral("1 / 2"));
    QVERIFY(scrolled(view));
    // The first match is highlighted in its text as the current one; the far piece is not
    // built.
    const QColor current = QColor(0xff, 0x98, 0x00); // Material Orange
    QVERIFY(!pieceWith(view, QStringLiteral("Paragraph %1 ").arg(far)));
    Highlights seen = highlightsOf(view, words, current);
    QCOMPARE(seen.items, 1);
    QVERIFY(seen.inColour);

    QTest::keyClick(view.window, Qt::Key(stepKey), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(find->status(), QStringLiteral("2 / 2"));
    QVERIFY(scrolled(view));
    QQuickItem *piece = pieceWith(view, QStringLiteral("Paragraph %1 ").arg(far));
    QVERIFY(piece);
    const qreal top = view.topInView(piece);
    QVERIFY2(top >= 0 && top + piece->height() <= view.frame->height(),
             qPrintable(QStringLiteral("the match's piece is at %1").arg(top)));
    seen = highlightsOf(view, words, current);
    QVERIFY(seen.items >= 1);
    QVERIFY(seen.inColour);
}

void TestFindInLesson::escapeClosesTheBarAndTheKeysScrollAgain()
{
    DocumentView view(longLesson(60, 50, QStringLiteral("umbra")), {800, 600});
    QVERIFY(view.shown());
    QVERIFY(typeInFindBar(view, QStringLiteral("umbra")));
    QVERIFY(scrolled(view));
    QCOMPARE(highlightsOf(view, QStringLiteral("umbra"), QColor(0xff, 0x98, 0x00)).items, 1);
    QQuickItem *bar = findItem(view.window->contentItem(), [](QQuickItem *item) {
        return item->objectName() == QLatin1String("findBar");
    });
    QVERIFY(bar);

    QTest::keyClick(view.window, Qt::Key_Escape);
    QVERIFY(view.settle());
    QVERIFY(!bar->isVisible());
    QTRY_COMPARE(highlightsOf(view, QStringLiteral("umbra"), QColor()).items, 0);
    // The keys are the document's again: Page Down scrolls it.
    const qreal before = view.frame->property("contentY").toReal();
    QTest::keyClick(view.window, Qt::Key_PageDown);
    QVERIFY(scrolled(view));
    QVERIFY(view.frame->property("contentY").toReal() > before + 100);
}

void TestFindInLesson::marksLieUnderTheWords_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("zoomed"); // the text made larger once the marks are drawn
    const QSize wide(800, 600);
    QTest::newRow("in a paragraph") << QStringLiteral("The light falls away from the umbra side.\n")
                                    << QStringLiteral("umbra") << wide << 1 << false;
    QTest::newRow("in a quote") << QStringLiteral("Before.\n\n> The umbra is darkest.\n")
                                << QStringLiteral("umbra") << wide << 1 << false;
    QTest::newRow("in a table cell")
        << QStringLiteral("| light | dark |\n|---|---|\n| the lit side | the umbra |\n")
        << QStringLiteral("umbra") << wide << 1 << false;
    QTest::newRow("in a code box") << QStringLiteral("```\nshade(umbra)\n```\n")
                                   << QStringLiteral("umbra") << wide << 1 << false;
    QTest::newRow("over a line break")
        << QStringLiteral("Look: the light falls on the sphere and the shadow turns away from "
                          "it, slowly.\n")
        << QStringLiteral("the light falls on the sphere and the shadow turns away from it")
        << QSize(320, 400) << 2 << false;
    // In a narrow window the measure stays the window's: the text is laid out anew at the
    // same width.
    QTest::newRow("zoomed in")
        << QStringLiteral("Look: the light falls on the sphere and the umbra turns away.\n")
        << QStringLiteral("umbra") << QSize(320, 400) << 1 << true;
}

void TestFindInLesson::marksLieUnderTheWords()
{
    QFETCH(QString, markdown);
    QFETCH(QString, words);
    QFETCH(QSize, window);
    QFETCH(int, lines);
    QFETCH(bool, zoomed);
    DocumentView view(markdown, window);
    QVERIFY(view.shown());
    QVERIFY(typeInFindBar(view, words));
    QCOMPARE(view.state->find()->status(), QStringLiteral("1 / 1"));
    QVERIFY(scrolled(view));
    if (zoomed) {
        QQuickItem *piece = view.builtPieces().value(0);
        QQuickItem *text = piece ? findItem(piece, QStringLiteral("markdownText")) : nullptr;
        QVERIFY(text);
        const int at = int(documentOf(text)->toPlainText().indexOf(words));
        QVERIFY(marksCover(piece, at, at + int(words.size())));
        const QRectF before = placeOf(text, at + int(words.size()));
        view.m_engine.singletonInstance<TextZoom *>(qmlTypeId("Tesserine", 1, 0, "TextZoom"))
            ->zoomIn();
        QVERIFY(view.settle());
        QVERIFY(placeOf(text, at + int(words.size())) != before);
    }
    int found = 0;
    for (QQuickItem *piece : view.builtPieces()) {
        const QTextDocument *document = documentOf(findItem(piece, QStringLiteral("markdownText")));
        for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid();
             block = block.next()) {
            const qsizetype at = block.text().indexOf(words);
            if (at < 0)
                continue;
            ++found;
            const int from = block.position() + int(at);
            const int to = from + int(words.size());
            QVERIFY(marksCover(piece, from, to));
            QCOMPARE(marksOver(piece, from, to).size(), lines);
            QVERIFY(marksOver(piece, from, to).constFirst().current);
        }
    }
    QCOMPARE(found, 1);
}

// Only the matches near the view are measured and drawn; the rest are once the reader gets
// there.
void TestFindInLesson::aFarMatchInALongPieceIsMarkedWhenReached()
{
    QString markdown;
    for (int k = 1; k <= 120; ++k) {
        markdown +=
            QStringLiteral("Paragraph %1 says %2 about the light on the form.\n\n")
                .arg(k)
                .arg(k == 2 || k == 118 ? QStringLiteral("umbra") : QStringLiteral("little"));
    }
    DocumentView view(markdown, {800, 600});
    QVERIFY(view.shown());
    QVERIFY(typeInFindBar(view, QStringLiteral("umbra")));
    QCOMPARE(view.state->find()->status(), QStringLiteral("1 / 2"));
    QVERIFY(scrolled(view));
    QCOMPARE(view.builtPieces().size(), 1);
    QQuickItem *piece = view.builtPieces().constFirst();
    const QTextDocument *document = documentOf(findItem(piece, QStringLiteral("markdownText")));
    QVERIFY(document);
    const auto wordsIn = [&](int paragraph) {
        const int from = int(document->toPlainText().indexOf(
                             QStringLiteral("Paragraph %1 says umbra").arg(paragraph))) +
                         int(QStringLiteral("Paragraph %1 says ").arg(paragraph).size());
        return std::pair(from, from + 5);
    };
    const auto [nearFrom, nearTo] = wordsIn(2);
    const auto [farFrom, farTo] = wordsIn(118);
    QVERIFY(marksCover(piece, nearFrom, nearTo));
    QVERIFY(marksOver(piece, farFrom, farTo).isEmpty());

    QTest::keyClick(view.window, Qt::Key_Return);
    QCOMPARE(view.state->find()->status(), QStringLiteral("2 / 2"));
    QVERIFY(scrolled(view));
    QVERIFY(marksCover(piece, farFrom, farTo));
    QVERIFY(marksOver(piece, farFrom, farTo).constFirst().current);
}

QTEST_MAIN(TestFindInLesson)
#include "test_find_in_lesson.moc"
