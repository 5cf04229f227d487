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

// The scrollbar's thumb and the bar it moves in.
struct Thumb {
    QQuickItem *thumb = nullptr;
    QQuickItem *bar = nullptr;

    explicit Thumb(const DocumentView &view)
        : thumb(findItem(view.window->contentItem(), QStringLiteral("scrollThumb"))),
          bar(thumb ? thumb->parentItem() : nullptr)
    {
    }
    qreal travel() const { return bar->height() - thumb->height(); }
    qreal top() const { return thumb->y(); }
};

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
    void theThumbFollowsTheWheel();
    void theThumbStaysWhereItIsDragged();
    void piecesAFewScreensAheadAreBuiltOnceTheViewHasSettled();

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

// On a document of pieces of very different heights, which the list knows only as it builds
// them, the scrollbar's thumb moves down at every notch down and up at every notch up, from
// the top of its track to the bottom and back.
void TestDocumentScroll::theThumbFollowsTheWheel()
{
    DocumentView view(cardsAndLongRuns(3, 60), {800, 600});
    QVERIFY(view.shown());
    const Thumb thumb(view);
    QVERIFY(thumb.thumb && thumb.bar && thumb.bar->isVisible());
    QCOMPARE(thumb.top(), 0.0);
    for (const bool down : {true, false}) {
        int notches = 0;
        for (; notches < 1000; ++notches) {
            const qreal before = thumb.top();
            const Look seen = look(view);
            QVERIFY(view.notch(down));
            const qreal moved = movedBetween(view, seen).value_or(0);
            if (qAbs(moved) < 0.5)
                break; // at the end
            QVERIFY2(down ? thumb.top() > before : thumb.top() < before,
                     qPrintable(QStringLiteral("notch %1 moved the content by %2 and the thumb "
                                               "from %3 to %4")
                                    .arg(notches)
                                    .arg(moved)
                                    .arg(before)
                                    .arg(thumb.top())));
        }
        QVERIFY2(notches > 40, qPrintable(QString::number(notches)));
        QCOMPARE(thumb.top(), down ? thumb.travel() : 0.0);
    }
}

// The thumb dragged along its track stays under the pointer, the view showing the part of
// the document where it stands, and the ends of the track show the ends of the document.
void TestDocumentScroll::theThumbStaysWhereItIsDragged()
{
    DocumentView view(cardsAndLongRuns(3, 60), {800, 600});
    QVERIFY(view.shown());
    const Thumb thumb(view);
    QVERIFY(thumb.thumb && thumb.bar);
    QQuickItem *grab = findItem(view.window->contentItem(), QStringLiteral("scrollThumbGrab"));
    QVERIFY(grab);
    const auto pointerAt = [&](qreal thumbTop) {
        return thumb.bar->mapToScene(QPointF(thumb.thumb->width() / 2, thumbTop + 5)).toPoint();
    };
    QTest::mousePress(view.window, Qt::LeftButton, {}, pointerAt(0));
    QTRY_VERIFY(grab->property("grabbed").toBool()); // held long enough to drag
    const int count = view.state->pieces()->rowCount();
    const auto pieceAt = [&](qreal y) {
        int index = -1;
        QMetaObject::invokeMethod(view.frame, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 1),
                                  Q_ARG(qreal, view.frame->property("contentY").toReal() + y));
        return index;
    };
    const auto piece = [&](int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(view.frame, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
        return item;
    };
    // The second run of text is the middle of the document; the ends are the ends, where
    // the pointer goes past the track.
    for (const qreal share : {0.5, 1.0, 0.25, 0.0, 0.75}) {
        const qreal top = share * thumb.travel();
        QTest::mouseMove(view.window, pointerAt(top + (share == 1 ? 20 : share == 0 ? -20 : 0)));
        QVERIFY(view.settle());
        QVERIFY2(
            qAbs(thumb.top() - top) < 1,
            qPrintable(
                QStringLiteral("dragged to %1, the thumb is at %2").arg(top).arg(thumb.top())));
        QVERIFY(somethingShown(view));
        if (share == 0.5)
            QCOMPARE(pieceAt(view.frame->height() / 2), 3);
        if (share == 1.0) {
            QQuickItem *last = piece(count - 1);
            QVERIFY(last);
            QCOMPARE(view.topInView(last) + last->height(), view.frame->height() - 10);
        }
        if (share == 0.0) {
            QQuickItem *first = piece(0);
            QVERIFY(first);
            QCOMPARE(view.topInView(first), 10.0);
        }
    }
    QTest::mouseRelease(view.window, Qt::LeftButton, {}, pointerAt(0.75 * thumb.travel()));
    QVERIFY(!grab->property("grabbed").toBool());
    const Look released = look(view);
    for (int i = 0; i < 3; ++i)
        QVERIFY(view.settle());
    QVERIFY(qAbs(thumb.top() - 0.75 * thumb.travel()) < 1);
    QCOMPARE(movedBetween(view, released).value_or(-1), 0.0);
}

// While the reader reads the first screen, the pieces of the next four are built and laid
// out, so that a run of wheel notches finds them ready; the rest of a long document is not.
void TestDocumentScroll::piecesAFewScreensAheadAreBuiltOnceTheViewHasSettled()
{
    DocumentView view(cardsAndLongRuns(30, 3), {800, 600});
    QVERIFY(view.shown());
    const qreal screen = view.frame->height();
    const auto builtBelow = [&view] {
        qreal bottom = 0;
        for (QQuickItem *piece : view.builtPieces())
            bottom = std::max(bottom, view.topInView(piece) + piece->height());
        return bottom;
    };
    QTRY_VERIFY2(builtBelow() >= 5 * screen,
                 qPrintable(QStringLiteral("built to %1").arg(builtBelow())));
    QVERIFY2(builtBelow() < 7 * screen,
             qPrintable(QStringLiteral("built to %1").arg(builtBelow())));
    QCOMPARE(view.frame->property("contentY").toDouble(), -10.0);
}

QTEST_MAIN(TestDocumentScroll)
#include "test_document_scroll.moc"
