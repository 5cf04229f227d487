#include "app_fonts.h"
#include "asset_bundle.h"
#include "fetch_gif.h"

#include "document_view.h"
#include "qml_errors.h"

namespace
{

const QString lines = QStringLiteral("assets/tutorials/01-lines/straight-lines.gif");

// `runs` GIF cards, each followed by `paragraphs` ordinary paragraphs.
QString cardsAndLongRuns(int runs, int paragraphs)
{
    QString markdown;
    for (int run = 1; run <= runs; ++run) {
        markdown += QStringLiteral("![](%1)\n\n").arg(lines);
        for (int k = 1; k <= paragraphs; ++k)
            markdown += QStringLiteral("Run %1, paragraph %2: a few words about drawing, enough "
                                       "of them to wrap onto a second line in a window of "
                                       "ordinary width.\n\n")
                            .arg(run)
                            .arg(k);
    }
    return markdown;
}

// Something of the document covers the middle of the view.
bool somethingShown(const DocumentView &view)
{
    const qreal middle = view.frame->height() / 2;
    const QList<QQuickItem *> pieces = view.builtPieces();
    return std::any_of(pieces.begin(), pieces.end(), [&](QQuickItem *piece) {
        const qreal top = view.topInView(piece);
        return top <= middle && top + piece->height() >= middle;
    });
}

// How far the content moved up between two looks, measured on a piece built at both.
struct Look {
    QList<QPointer<QQuickItem>> pieces;
    QList<qreal> tops;
};

// Only pieces in view count: the list may build a piece beyond the view over several turns
// of the event loop, and places it only once it is complete.
Look look(const DocumentView &view)
{
    Look seen;
    for (QQuickItem *piece : view.builtPieces()) {
        const qreal top = view.topInView(piece);
        if (top < view.frame->height() && top + piece->height() > 0) {
            seen.pieces << piece;
            seen.tops << top;
        }
    }
    return seen;
}

std::optional<qreal> movedBetween(const DocumentView &view, const Look &before)
{
    for (qsizetype k = 0; k < before.pieces.size(); ++k) {
        QQuickItem *piece = before.pieces.at(k);
        if (piece && piece->parentItem())
            return before.tops.at(k) - view.topInView(piece);
    }
    return std::nullopt;
}

} // namespace

// The document scrolls as one column: every wheel notch moves the content by its step, to
// the end and back, whatever the sizes of the pieces the list builds on the way.
class TestDocumentScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useApplicationFonts();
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

    void longRunsScrollByWheelToTheEndAndBack();
    void theLineReadStaysAtTheTopAcrossAReflow();
    void aStepUpFromTheEndMovesOneStep_data();
    void aStepUpFromTheEndMovesOneStep();
    void aPieceGrowingAboveTheViewDuringAStepMovesNothingInView_data();
    void aPieceGrowingAboveTheViewDuringAStepMovesNothingInView();

private:
    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
};

void TestDocumentScroll::longRunsScrollByWheelToTheEndAndBack()
{
    DocumentView view(cardsAndLongRuns(3, 60), {800, 600});
    QVERIFY(view.shown());
    const qreal step = 150; // 10 × the 15 px of a notch
    for (const bool down : {true, false}) {
        int notches = 0;
        for (; notches < 1000; ++notches) {
            const Look before = look(view);
            QVERIFY(view.notch(down));
            QVERIFY2(somethingShown(view),
                     qPrintable(QStringLiteral("blank after notch %1").arg(notches)));
            const std::optional<qreal> moved = movedBetween(view, before);
            QVERIFY(moved);
            const qreal expected = down ? step : -step;
            if (qAbs(*moved) < 0.5)
                break; // at the end
            QVERIFY2(qAbs(*moved - expected) < 0.5 || qAbs(*moved) < qAbs(expected),
                     qPrintable(QStringLiteral("notch %1 moved %2").arg(notches).arg(*moved)));
            if (qAbs(*moved) < qAbs(expected) - 0.5) {
                QVERIFY(view.notch(down)); // the last, short step: nothing is left to move
                QCOMPARE(movedBetween(view, look(view)).value_or(0), 0.0);
                break;
            }
        }
        QVERIFY2(notches > 40, qPrintable(QString::number(notches)));
        QVERIFY(notches < 1000);
        // There the first piece starts below the top margin, or the last ends above the
        // bottom one.
        const int end = down ? view.state->pieces()->rowCount() - 1 : 0;
        QQuickItem *piece = nullptr;
        QVERIFY(QMetaObject::invokeMethod(view.frame, "itemAtIndex",
                                          Q_RETURN_ARG(QQuickItem *, piece), Q_ARG(int, end)));
        QVERIFY(piece);
        if (down)
            QCOMPARE(view.topInView(piece) + piece->height(), view.frame->height() - 10);
        else
            QCOMPARE(view.topInView(piece), 10.0);
    }
}

// Scrolled by wheel into the middle of a long run of text, the line at the top stays there
// when the window is made narrower and wider and the text reflows around it.
void TestDocumentScroll::theLineReadStaysAtTheTopAcrossAReflow()
{
    DocumentView view(cardsAndLongRuns(2, 60), {900, 600});
    QVERIFY(view.shown());
    for (int notches = 0; notches < 40; ++notches)
        QVERIFY(view.notch(true));
    // The text piece at the top of the view and its text item.
    const auto topText = [&view]() -> QQuickItem * {
        for (QQuickItem *piece : view.builtPieces()) {
            const qreal top = view.topInView(piece);
            const QList<QQuickItem *> children = piece->childItems();
            if (top <= 0 && top + piece->height() > 0 && !children.isEmpty() &&
                children.constFirst()->inherits("QQuickTextEdit"))
                return children.constFirst();
        }
        return nullptr;
    };
    QQuickItem *text = topText();
    QVERIFY(text);
    int read = -1;
    QVERIFY(QMetaObject::invokeMethod(text, "positionAt", Q_RETURN_ARG(int, read), Q_ARG(qreal, 0),
                                      Q_ARG(qreal, -text->mapToItem(view.frame, {}).y())));
    QVERIFY2(read > 1000, qPrintable(QString::number(read))); // well inside the run
    // The line holding the character read is the one at the top.
    const auto readAtTop = [&]() {
        QQuickItem *shown = topText();
        if (!shown)
            return false;
        QRectF line;
        QMetaObject::invokeMethod(shown, "positionToRectangle", Q_RETURN_ARG(QRectF, line),
                                  Q_ARG(int, read));
        const qreal y = shown->mapToItem(view.frame, line.topLeft()).y();
        return y <= 0.5 && y + line.height() > 0;
    };
    QVERIFY(readAtTop());
    for (const int width : {600, 1200}) {
        QQuickItem *column = text;
        const qreal before = column->width();
        view.window->resize(width, 600);
        QTRY_VERIFY(column->width() != before);
        QTRY_VERIFY(!view.frame->property("reflowPending").toBool());
        QVERIFY(view.settle());
        QVERIFY2(readAtTop(), qPrintable(QStringLiteral("at width %1").arg(width)));
    }
}

void TestDocumentScroll::aStepUpFromTheEndMovesOneStep_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QSize>("window");
    const QString firstTutorial = QStringLiteral("assets/tutorials/01-lines/t.md");
    // The document's part of a 1280 x 400 window and of a 1280 x 800 one, below the title bar.
    QTest::newRow("first tutorial, short window") << firstTutorial << QSize(1280, 352);
    QTest::newRow("first tutorial, tall window") << firstTutorial << QSize(1280, 752);
}

// End goes to the end of the document; one Up from there moves the content one step down,
// wherever the list had guessed the pieces above to be.
void TestDocumentScroll::aStepUpFromTheEndMovesOneStep()
{
    QFETCH(QString, document);
    QFETCH(QSize, window);
    const LoadResult<QString> markdown = m_bundle->readText(document);
    QVERIFY(markdown.ok());
    DocumentView view(markdown.value(), window);
    QVERIFY(view.shown());
    view.window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(view.window));

    QVERIFY(view.key(Qt::Key_End));
    QVERIFY(view.settle());
    const Look atEnd = look(view);
    QVERIFY(view.key(Qt::Key_Up));
    for (int i = 0; i < 5; ++i)
        QVERIFY(view.settle());
    const std::optional<qreal> moved = movedBetween(view, atEnd);
    QVERIFY2(moved, "nothing seen at the end is still built");
    // The list nudges its pieces by less than a pixel as it lays them out, and the view
    // takes no new anchor for a move of less than a pixel.
    QVERIFY2(qAbs(*moved + ScrollwithMouseWheel::notchStep) < 2,
             qPrintable(QString::number(*moved)));
}

void TestDocumentScroll::aPieceGrowingAboveTheViewDuringAStepMovesNothingInView_data()
{
    QTest::addColumn<bool>("down");
    QTest::newRow("step down") << true;
    QTest::newRow("step up") << false;
}

// A GIF card at the top of the view grows once its GIF is decoded, while a step is under
// way: what is in view moves by the step alone.
void TestDocumentScroll::aPieceGrowingAboveTheViewDuringAStepMovesNothingInView()
{
    QFETCH(bool, down);
    DocumentView view(cardsAndLongRuns(30, 2), {1280, 352});
    QVERIFY(view.shown());
    // A GIF card across the top of the view, most of it above.
    const auto cardAtTop = [&view]() -> QQuickItem * {
        for (QQuickItem *piece : view.builtPieces()) {
            const qreal top = view.topInView(piece);
            if (top < 0 && top + piece->height() > 0 && top + piece->height() < 100 &&
                !findItemsOfClass(piece, "GifImage").isEmpty())
                return piece;
        }
        return nullptr;
    };
    QQuickItem *card = nullptr;
    for (int notches = 0; notches < 200 && !(card = cardAtTop()); ++notches)
        QVERIFY(view.notch(true));
    QVERIFY(card);
    // Measured on what is read below the card.
    Look before = look(view);
    const qsizetype at = before.pieces.indexOf(card);
    if (at >= 0) {
        before.pieces.removeAt(at);
        before.tops.removeAt(at);
    }
    QVERIFY(!before.pieces.isEmpty());

    const QPointF middle(view.window->width() / 2.0, view.window->height() / 2.0);
    QWheelEvent event(middle, view.window->mapToGlobal(middle), QPoint(),
                      QPoint(0, down ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QGuiApplication::sendEvent(view.window, &event);
    QVariantAnimation *step = view.wheel->animation();
    step->setCurrentTime(step->duration() / 2);
    // The card grows (its picture decoded) and the list lays the pieces out again, pushing
    // those below it down; the step's next frame comes before the next turn of the event
    // loop.
    card->setHeight(card->height() + 36);
    QVERIFY(QMetaObject::invokeMethod(view.frame, "forceLayout"));
    step->setCurrentTime(step->duration());
    QVERIFY(view.settle());
    QVERIFY(view.settle());

    const std::optional<qreal> moved = movedBetween(view, before);
    QVERIFY(moved);
    QVERIFY2(qAbs(*moved - (down ? 1 : -1) * ScrollwithMouseWheel::notchStep) < 2,
             qPrintable(QString::number(*moved)));
}

QTEST_MAIN(TestDocumentScroll)
#include "test_document_scroll.moc"
