#include "asset_bundle.h"
#include "fetch_gif.h"
#include "gif_image.h"
#include "gif_player.h"
#include "virtual_scheduler.h"

#include "document_view.h"
#include "message_capture.h"
#include "qml_errors.h"
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

using namespace std::chrono_literals;

namespace
{

const QString lines = QStringLiteral("assets/tutorials/01-lines/straight-lines.gif");
const QString cylinder = QStringLiteral("assets/tutorials/06-cylinder/cylinder-steps.gif");
const QString missing = QStringLiteral("assets/tutorials/01-lines/missing.gif");
const QString grip = QStringLiteral("assets/tutorials/01-lines/grip.png");

// Paragraphs enough to scroll a few screens past whatever comes before them.
QString longText(int paragraphs)
{
    QString text;
    for (int k = 1; k <= paragraphs; ++k)
        text += QStringLiteral("Paragraph %1 says a few words about drawing, enough of them to "
                               "wrap onto a second line in a window of ordinary width.\n\n")
                    .arg(k);
    return text;
}

QString picture(const QString &path)
{
    return QStringLiteral("![](%1)\n\n").arg(path);
}

// The picture of `player`'s card, when the list has built that card.
GifImage *pictureOf(const DocumentView &view, const GifPlayer *player)
{
    for (QQuickItem *item : findItemsOfClass(view.window->contentItem(), "GifImage", {}, false)) {
        auto *image = static_cast<GifImage *>(item);
        if (image->player() == player)
            return image;
    }
    return nullptr;
}

// The text of the control named `name` on the card around `image`.
QString cardText(GifImage *image, const QString &name)
{
    QQuickItem *card = image;
    while (card && !card->property("cardState").isValid())
        card = card->parentItem();
    QQuickItem *control = card ? findItem(card, name) : nullptr;
    if (!control)
        return QStringLiteral("(no %1)").arg(name);
    const QVariant shown = control->property("displayText");
    return shown.isValid() ? shown.toString() : control->property("text").toString();
}

} // namespace

// Each GIF of a document has one player for the life of its page: what the reader sets on a
// card survives the list dropping the card as it scrolls, and a GIF is fetched, and its frame
// count written, once per card.
class TestDocumentPlayers : public QObject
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
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=true"));
    }
    void cleanupTestCase()
    {
        GifAssetSource::setInstance(nullptr);
        AssetBundle::setInstance(nullptr);
    }
    void init() { failOnWarnings(); }

    void aCardKeepsWhatWasSetWhenScrolledAwayAndBack();
    void playersOutOfViewSleepAndComeBackOnTheirFrame();
    void eachPictureOpensItsOwnKindOfStudyView_data();
    void eachPictureOpensItsOwnKindOfStudyView();

private:
    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
};

void TestDocumentPlayers::aCardKeepsWhatWasSetWhenScrolledAwayAndBack()
{
    const auto kept = [](QtMsgType type, const char *category) {
        const bool framecount = type == QtDebugMsg && qstrcmp(category, "tesserine") == 0;
        const bool gifWarning = type == QtWarningMsg && qstrcmp(category, "tesserine.gif") == 0;
        return framecount || gifWarning;
    };
    MessageCapture log(kept);
    DocumentView view(picture(lines) + picture(missing) + longText(60) + picture(cylinder) +
                          longText(60),
                      {800, 600});
    QVERIFY(view.shown());
    QCOMPARE(view.state->players().size(), 3);
    GifPlayer *first = view.state->players().constFirst();
    GifCardState *card = first->cardState();
    QTRY_VERIFY(card->frameCount() > 5);

    card->pause();
    card->setRange(2, 5);
    card->nextFrame();
    card->setSpeedChoice(0.5);
    GifImage *image = pictureOf(view, first);
    QVERIFY(image);
    QTRY_COMPARE(image->currentIndex(), 2);
    const QStringList shown{cardText(image, QStringLiteral("currentFrameBox")),
                            cardText(image, QStringLiteral("rangeBox")),
                            cardText(image, QStringLiteral("speedBox"))};
    QCOMPARE(shown, (QStringList{QStringLiteral(" 当前：3 "), QStringLiteral(" 范围：2~5 "),
                                 QStringLiteral("半速")}));

    // Down until the card is gone from the list and a screen more, then back until it is in
    // view again.
    bool dropped = false;
    for (int notches = 0; notches < 400 && !dropped; ++notches) {
        QVERIFY(view.notch(true));
        dropped = pictureOf(view, first) == nullptr;
    }
    QVERIFY2(dropped, "the list never dropped the first card");
    for (int notches = 0; notches < 4; ++notches)
        QVERIFY(view.notch(true));
    const auto backInView = [&view, first, &image] {
        image = pictureOf(view, first);
        return image && image->isInView();
    };
    for (int notches = 0; notches < 400 && !backInView(); ++notches)
        QVERIFY(view.notch(false));
    QVERIFY(backInView());

    QCOMPARE(image->currentIndex(), 2);
    QCOMPARE((QStringList{cardText(image, QStringLiteral("currentFrameBox")),
                          cardText(image, QStringLiteral("rangeBox")),
                          cardText(image, QStringLiteral("speedBox"))}),
             shown);
    QCOMPARE(card->runState(), GifCardState::Paused);

    const QStringList messages = log.messages();
    const QStringList framecounts =
        messages.filter(QRegularExpression(QStringLiteral("^gif framecount ")));
    QCOMPARE(framecounts.size(), 2); // the two GIFs that decode; the missing one fails
    const QStringList failures =
        messages.filter(QRegularExpression(QStringLiteral("%1.*failed to load").arg(missing)));
    QCOMPARE(failures.size(), 1);
}

// However many GIFs a page has, only those in view arm timers; one scrolled back into view
// shows the frame it would show had it been stepped all along.
void TestDocumentPlayers::playersOutOfViewSleepAndComeBackOnTheirFrame()
{
    VirtualScheduler clock;
    FrameScheduler::setInstance(&clock);
    const auto restore = qScopeGuard([] { FrameScheduler::setInstance(nullptr); });
    QString markdown;
    for (int k = 0; k < 30; ++k)
        markdown += picture(lines) + longText(4);
    DocumentView view(markdown, {800, 600});
    QVERIFY(view.shown());
    const QList<GifPlayer *> players = view.state->players();
    QCOMPARE(players.size(), 30);
    QTRY_VERIFY(std::all_of(players.begin(), players.end(),
                            [](const GifPlayer *player) { return player->framesKnown(); }));
    QVERIFY(view.settle());
    clock.runUntilIdle();
    // Awake are the players whose picture is in view, each with one step armed.
    const auto awakeAreThoseInView = [&view, &players, &clock] {
        int inView = 0;
        for (const GifPlayer *player : players) {
            const GifImage *image = pictureOf(view, player);
            const bool shown = image && image->isInView();
            inView += shown ? 1 : 0;
            if (player->controller()->isAsleep() == shown)
                return false;
        }
        return inView > 0 && inView < 5 && clock.pendingCount() == inView;
    };
    QVERIFY(awakeAreThoseInView());
    GifPlayer *last = players.constLast();
    QCOMPARE(last->cardState()->runState(), GifCardState::Looping);

    const auto away = 12345ms;
    clock.advanceBy(away);
    VirtualScheduler ownClock;
    GifController2 awakeAllAlong(&ownClock);
    awakeAllAlong.frameDuraitons = last->controller()->frameDuraitons;
    QVERIFY(awakeAllAlong.repeat(0, double(awakeAllAlong.frameDuraitons.size() - 1), 1).ok());
    ownClock.advanceBy(away);
    const int frame = int(awakeAllAlong.value()) + 1;
    QVERIFY(frame != 1);

    GifImage *image = nullptr;
    const auto lastInView = [&view, last, &image] {
        image = pictureOf(view, last);
        return image && image->isInView();
    };
    for (int notches = 0; notches < 1000 && !lastInView(); ++notches)
        QVERIFY(view.notch(true));
    QVERIFY(lastInView());
    QCOMPARE(image->currentIndex(), qint64(frame - 1));
    QCOMPARE(cardText(image, QStringLiteral("currentFrameBox")),
             QStringLiteral(" 当前：%1 ").arg(frame));
    QVERIFY(players.constFirst()->controller()->isAsleep());
    clock.runUntilIdle();
    QVERIFY(awakeAreThoseInView());
}

void TestDocumentPlayers::eachPictureOpensItsOwnKindOfStudyView_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("gif");
    QTest::newRow("a still picture") << grip << false;
    QTest::newRow("a GIF") << lines << true;
}

// A click on a picture of the document opens the study view of the picture's kind: a GIF's
// shows the document's player for it and steps its frames, a still picture's has no frames.
// Escape closes either, and nothing of it is left.
void TestDocumentPlayers::eachPictureOpensItsOwnKindOfStudyView()
{
    QFETCH(QString, path);
    QFETCH(bool, gif);
    DocumentView view(picture(path) + longText(3), {800, 600});
    QVERIFY(view.shown());
    QQuickItem *shown = nullptr;
    if (gif) {
        GifPlayer *player = view.state->players().value(0);
        QVERIFY(player);
        QTRY_VERIFY(player->cardState()->frameCount() > 5);
        shown = pictureOf(view, player);
    } else {
        const QList<QQuickItem *> pictures =
            findItemsOfClass(view.window->contentItem(), "QQuickImage");
        QCOMPARE(pictures.size(), 1);
        shown = pictures.constFirst();
        QTRY_COMPARE(shown->property("status").toInt(), 1); // Image.Ready
    }
    QVERIFY(shown);
    QTest::mouseClick(
        view.window, Qt::LeftButton, {},
        shown->mapToScene(QPointF(shown->width() / 2, shown->height() / 2)).toPoint());
    QTRY_VERIFY(view.window->activeFocusItem() &&
                view.window->activeFocusItem()->objectName() == QStringLiteral("studyContent"));
    QQuickItem *content = view.window->activeFocusItem();

    auto *studied = qobject_cast<GifImage *>(findItem(content, QStringLiteral("studyGifImage")));
    QQuickItem *readout = findItem(content, QStringLiteral("frameReadoutText"));
    QCOMPARE(studied != nullptr, gif);
    QCOMPARE(readout != nullptr, gif);
    QVERIFY(findItem(content, QStringLiteral("zoomPercent")));
    if (gif) {
        QCOMPARE(studied->player(), view.state->players().constFirst());
        QTest::keyClick(view.window, Qt::Key_Space);
        QTest::keyClick(view.window, Qt::Key_Home);
        QTest::keyClick(view.window, Qt::Key_Right);
        QTRY_VERIFY(readout->property("text").toString().startsWith(QStringLiteral("2 / ")));
    }

    const QPointer<QQuickItem> gone(content);
    QTest::keyClick(view.window, Qt::Key_Escape);
    QTRY_VERIFY(!gone);
    QVERIFY(!findItem(view.window->contentItem(), QStringLiteral("studyContent")));
}

QTEST_MAIN(TestDocumentPlayers)
#include "test_document_players.moc"
