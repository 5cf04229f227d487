#include "asset_bundle.h"
#include "fetch_gif.h"
#include "lesson_find.h"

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

// The text items of the built pieces that draw something behind `words` (a highlight), and
// whether one of them draws it in `colour`.
struct Highlights {
    int items = 0;
    bool inColour = false;
};

Highlights highlightsOf(const DocumentView &view, const QString &words, const QColor &colour)
{
    Highlights seen;
    for (QQuickItem *piece : view.builtPieces()) {
        QQuickItem *text = findItem(piece, [](QQuickItem *item) {
            return item->objectName() == QLatin1String("markdownText");
        });
        const QTextDocument *document = documentOf(text);
        if (!document)
            continue;
        bool highlighted = false;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const qsizetype at = block.text().indexOf(words);
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                if (at < 0 || range.start != at || range.length != words.size() ||
                    !range.format.hasProperty(QTextFormat::BackgroundBrush))
                    continue;
                highlighted = true;
                seen.inColour = seen.inColour || range.format.background().color() == colour;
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

QTEST_MAIN(TestFindInLesson)
#include "test_find_in_lesson.moc"
