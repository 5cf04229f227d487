#include <QAccessible>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "fetch_gif.h"
#include "fixture_assets.h"
#include "frame_save.h"
#include "gif_card_state.h"
#include "qml_errors.h"

#include <memory>

// The card's controls as a person meets them in a window: by mouse and by keyboard.
class TestGifCardControls : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    QSemaphore m_answer;
    // No GIF decodes here: every card shows its error and keeps its controls.
    GifAssetSource m_noAssets{[](const QString &path) {
        return LoadResult<QByteArray>::failure(QStringLiteral("no asset %1").arg(path));
    }};

    // Builds the QML item and shows it alone in a fresh window.
    QQuickItem *show(QQuickWindow *window, const QByteArray &qml)
    {
        QQmlComponent component(m_engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Item.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errors();
            return nullptr;
        }
        item->setParent(window);
        item->setParentItem(window->contentItem());
        window->resize(qCeil(item->width()), qCeil(item->height()));
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        return item;
    }

    // The GIFs of the test data, by file name.
    GifAssetSource m_fixtures{[](const QString &path) {
        return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), QFileInfo(path).fileName(),
                                path);
    }};

    // A card of `size` over the GIF at `assetPath`, shown alone in `window` and active there,
    // so that it takes the keys.
    QQuickItem *showActiveCard(QQuickWindow *window, const QByteArray &assetPath, QSize size)
    {
        GifAssetSource::setInstance(&m_fixtures); // cleanup() puts the empty source back
        QQuickItem *card = show(window, "import QtQuick\n"
                                        "import Tesserine.GifPlayer\n"
                                        "import Tesserine.GifPlayer.Study\n"
                                        "GifCard { studyView: Component { GifStudyView {} }\n"
                                        "width: " +
                                            QByteArray::number(size.width()) +
                                            "; height: " + QByteArray::number(size.height()) +
                                            "; assetPath: \"" + assetPath + "\" }");
        if (!card)
            return nullptr;
        window->requestActivate();
        return QTest::qWaitForWindowActive(window) ? card : nullptr;
    }

    // Where the study view's keyboard tests start: an active card over one of the
    // three-frame test GIFs, decoded, focused by Tab, paused by Space and back at frame 1
    // by Home. The keys themselves are checked in cardKeysAndTheStudyViewsWayInAndOut.
    struct CardAndState {
        QQuickItem *card = nullptr;
        GifCardState *state = nullptr;
    };
    CardAndState pausedCardAtFrameOne(QQuickWindow *window, const QByteArray &assetPath, QSize size)
    {
        QQuickItem *card = showActiveCard(window, assetPath, size);
        auto *state = card ? card->property("cardState").value<GifCardState *>() : nullptr;
        if (!state || !QTest::qWaitFor([state] { return state->frameCount() == 3; }))
            return {};
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Home);
        const bool ready = window->activeFocusItem() == card &&
                           state->runState() == GifCardState::Paused &&
                           state->currentFrame() == 1.0;
        return ready ? CardAndState{card, state} : CardAndState{};
    }

    // The item named `name` in `root`'s item tree, which holds list delegates and popups
    // that have no QObject parent there.
    static QQuickItem *findItem(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // A still picture's study view over the picture at `source`, open in `window` with the
    // keys; null if it did not open.
    QObject *openStillStudyView(QQuickWindow *window, const QString &source)
    {
        QQuickItem *root = show(window, "import QtQuick\nItem { width: 600; height: 400 }");
        if (!root)
            return nullptr;
        window->resize(600, 400);
        QQmlComponent component(m_engine);
        component.setData(
            "import Tesserine.GifPlayer.Study\nStillStudyView { assetPath: \"t/still.png\" }",
            QUrl(QStringLiteral("qrc:/test/Still.qml")));
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{QStringLiteral("stillUrl"), QUrl::fromLocalFile(source)}}));
        if (!view) {
            qWarning() << component.errorString();
            return nullptr;
        }
        view->setParent(root);
        view->setProperty("parent", QVariant::fromValue(window->contentItem()));
        QMetaObject::invokeMethod(view.get(), "open");
        const bool open = QTest::qWaitFor([&] {
            return view->property("opened").toBool() && window->activeFocusItem() &&
                   window->activeFocusItem()->objectName() == QLatin1String("studyContent");
        });
        return open ? view.release() : nullptr;
    }

    static QQuickItem *valueLabel(QQuickItem *slider, const char *thumb)
    {
        auto *handle = slider->findChild<QQuickItem *>(QLatin1String(thumb));
        return handle ? handle->findChild<QQuickItem *>(QStringLiteral("valueLabel")) : nullptr;
    }

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        GifAssetSource::setInstance(&m_noAssets);
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanup() { GifAssetSource::setInstance(&m_noAssets); }
    void cleanupTestCase() { GifAssetSource::setInstance(nullptr); }

    // Holding either thumb shows the whole range being chosen, each end truncated.
    void heldThumbShowsBothEnds_data()
    {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");

        QTest::newRow("start thumb held") << QByteArray("firstThumb") << 3.0 << 8.0 << "3"
                                          << "8";
        QTest::newRow("end thumb held") << QByteArray("secondThumb") << 3.0 << 8.0 << "3"
                                        << "8";
        QTest::newRow("a fractional end is truncated, not rounded")
            << QByteArray("firstThumb") << 3.0 << 7.6 << "3"
            << "7";
    }

    void heldThumbShowsBothEnds()
    {
        QFETCH(QByteArray, held);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QString, startText);
        QFETCH(QString, endText);

        QQuickWindow window;
        QQuickItem *slider =
            show(&window, "import Tesserine.GifPlayer\n"
                          "FrameRangeSlider { width: 300; height: 60; frameCount: 10 }");
        QVERIFY(slider);
        // The end first: the start is held at or below it.
        QQmlProperty(slider, QStringLiteral("second.value")).write(end);
        QQmlProperty(slider, QStringLiteral("first.value")).write(start);
        QQuickItem *startLabel = valueLabel(slider, "firstThumb");
        QQuickItem *endLabel = valueLabel(slider, "secondThumb");
        QVERIFY(startLabel && endLabel);
        QVERIFY(!startLabel->isVisible() && !endLabel->isVisible());

        auto *thumb = slider->findChild<QQuickItem *>(QLatin1String(held));
        const QPoint centre =
            thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);
        QVERIFY(startLabel->isVisible());
        QVERIFY(endLabel->isVisible());
        QCOMPARE(startLabel->property("text").toString(), startText);
        QCOMPARE(endLabel->property("text").toString(), endText);

        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
        QVERIFY(!startLabel->isVisible());
        QVERIFY(!endLabel->isVisible());
    }

    // Ends a frame apart on a long slider: their labels part instead of covering each
    // other, and each stays beside its own thumb.
    void labelsOfCloseEndsDoNotOverlap_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");

        QTest::newRow("adjacent frames") << 90.0 << 91.0;
        QTest::newRow("one frame") << 90.0 << 90.0;
        QTest::newRow("three-digit numbers at the far end") << 180.0 << 181.0;
    }

    void labelsOfCloseEndsDoNotOverlap()
    {
        QFETCH(double, start);
        QFETCH(double, end);

        QQuickWindow window;
        QQuickItem *slider =
            show(&window, "import Tesserine.GifPlayer\n"
                          "FrameRangeSlider { width: 300; height: 60; frameCount: 181 }");
        QVERIFY(slider);
        QQmlProperty(slider, QStringLiteral("second.value")).write(end);
        QQmlProperty(slider, QStringLiteral("first.value")).write(start);
        auto *startThumb = slider->findChild<QQuickItem *>(QStringLiteral("firstThumb"));
        auto *endThumb = slider->findChild<QQuickItem *>(QStringLiteral("secondThumb"));
        const QPoint centre =
            endThumb->mapToScene(QPointF(endThumb->width() / 2, endThumb->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, centre);

        auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF startLabel = sceneRect(valueLabel(slider, "firstThumb"));
        const QRectF endLabel = sceneRect(valueLabel(slider, "secondThumb"));
        QVERIFY2(startLabel.right() <= endLabel.left(),
                 qPrintable(QDebug::toString(startLabel) + QDebug::toString(endLabel)));
        QVERIFY(startLabel.left() <= sceneRect(startThumb).center().x());
        QVERIFY(endLabel.right() >= sceneRect(endThumb).center().x());
        QVERIFY(startLabel.right() >= sceneRect(startThumb).left() - 4);
        QVERIFY(endLabel.left() <= sceneRect(endThumb).right() + 4);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, centre);
    }

    // Until a first frame is there, and after a failure, the card has no picture; Previous
    // and Next still move the number in the current-frame box, within the range 1 .. 2 the
    // card starts with.
    void previousAndNextMoveTheNumberWithoutAPicture_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("before the first frame") << false;
        QTest::newRow("after a failure") << true;
    }
    void previousAndNextMoveTheNumberWithoutAPicture()
    {
        QFETCH(bool, failed);
        // Every fetch of the row waits until the row is over; one that starts late passes at
        // once.
        m_answer.tryAcquire(m_answer.available());
        GifAssetSource waiting{[this](const QString &path) {
            m_answer.acquire();
            return LoadResult<QByteArray>::failure(QStringLiteral("no asset %1").arg(path));
        }};
        const auto release = qScopeGuard([this] { m_answer.release(1000); });
        if (failed)
            QTest::ignoreMessage(QtWarningMsg,
                                 "GIF \"none.gif\" failed to load: no asset none.gif");
        else
            GifAssetSource::setInstance(&waiting);
        QQuickWindow window;
        QQuickItem *card =
            show(&window, "import Tesserine.GifPlayer\n"
                          "GifCard { width: 500; height: 200; assetPath: \"none.gif\" }");
        QVERIFY(card);
        QQuickItem *errorText = findItem(card, QStringLiteral("errorText"));
        QVERIFY(errorText);
        QTRY_COMPARE(errorText->isVisible(), failed);
        QQuickItem *box = findItem(card, QStringLiteral("currentFrameBox"));
        QVERIFY(box);
        const auto button = [card](const QString &tip) {
            QQuickItem *found = nullptr;
            for (QQuickItem *item : card->findChildren<QQuickItem *>()) {
                if (item->property("tip").toString() == tip)
                    found = item;
            }
            return found;
        };
        const auto click = [&window](QQuickItem *item) {
            QTest::mouseClick(
                &window, Qt::LeftButton, Qt::NoModifier,
                item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        QQuickItem *previous = button(QStringLiteral("上一帧"));
        QQuickItem *next = button(QStringLiteral("下一帧"));
        QVERIFY(previous && next);
        QCOMPARE(box->property("text").toString(), QStringLiteral(" 当前：1 "));
        click(next);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral(" 当前：2 "));
        click(next);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral(" 当前：1 "));
        click(previous);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral(" 当前：2 "));
        click(previous);
        QTRY_COMPARE(box->property("text").toString(), QStringLiteral(" 当前：1 "));
    }

    // Tab walks the five buttons in order; the one reached carries the focus mark and
    // names itself by its tooltip, the others keep the grey outline.
    void tabMarksEachButtonAndItsName()
    {
        QTest::ignoreMessage(QtWarningMsg, "GIF \"none.gif\" failed to load: no asset none.gif");
        QQuickWindow window;
        QQuickItem *card =
            show(&window, "import QtQuick\n"
                          "import QtQuick.Controls.Material\n"
                          "import Tesserine.GifPlayer\n"
                          "GifCard {\n"
                          "    readonly property color accent: Material.accentColor\n"
                          "    width: 500; height: 200; assetPath: \"none.gif\"\n"
                          "}");
        QVERIFY(card);
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QColor accent = card->property("accent").value<QColor>();
        const QStringList tips{QStringLiteral("播放"), QStringLiteral("暂停"),
                               QStringLiteral("循环"), QStringLiteral("上一帧"),
                               QStringLiteral("下一帧")};

        // The card itself comes first: its picture takes the frame keys.
        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(window.activeFocusItem(), card);
        auto *mark = card->findChild<QQuickItem *>(QStringLiteral("cardFocusMark"));
        QVERIFY(mark);
        QVERIFY(mark->isVisible());

        QList<QQuickItem *> buttons;
        for (const QString &tip : tips) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            QVERIFY(focused);
            QCOMPARE(focused->property("tip").toString(), tip);
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
            QCOMPARE(accessible->text(QAccessible::Name), tip);
            buttons.append(focused);
            for (QQuickItem *button : std::as_const(buttons)) {
                auto *background = button->property("background").value<QQuickItem *>();
                const QColor outline =
                    QQmlProperty(background, QStringLiteral("border.color")).read().value<QColor>();
                QCOMPARE(outline, button == focused ? accent : QColor(0xE0, 0xE0, 0xE0));
                QCOMPARE(QQmlProperty(background, QStringLiteral("border.width")).read().toInt(),
                         2);
            }
        }
        QVERIFY(!mark->isVisible());
    }

    // The focus mark each control draws for itself, visible or not; null when it has none.
    static QQuickItem *focusOutlineOf(QQuickItem *control)
    {
        const QList<QQuickItem *> children = control->childItems();
        for (QQuickItem *child : children) {
            if (child->objectName() == QLatin1String("focusOutline"))
                return child;
        }
        return nullptr;
    }

    // Past the buttons, Tab reaches the speed box and the range's two thumbs; each shows the
    // focus mark while it has the focus and only then; a thumb's mark stays while its keys
    // move it and is not shown after the mouse moves it.
    void tabMarksTheSpeedBoxAndTheRangeThumbs()
    {
        QQuickWindow window;
        QQuickItem *card = showActiveCard(&window, "keys/three_frames.gif", {500, 300});
        QVERIFY(card);
        auto *state = card->property("cardState").value<GifCardState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->frameCount(), 3);

        QList<QQuickItem *> marked;
        for (int tab = 0; tab < 12 && marked.size() < 3; ++tab) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            QVERIFY(focused);
            const QString name = focused->objectName();
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
            const bool speedBox =
                accessible &&
                accessible->text(QAccessible::Name).startsWith(QStringLiteral("播放速度"));
            if (!speedBox && name != QLatin1String("firstThumb") &&
                name != QLatin1String("secondThumb"))
                continue;
            QQuickItem *outline = focusOutlineOf(focused);
            QVERIFY2(outline, qPrintable(name));
            QVERIFY2(outline->isVisible(), qPrintable(name));
            for (QQuickItem *before : std::as_const(marked))
                QVERIFY(!focusOutlineOf(before)->isVisible());
            marked.append(focused);
        }
        QCOMPARE(marked.size(), 3);

        QQuickItem *second = findItem(card, QStringLiteral("secondThumb"));
        QVERIFY(marked.contains(second));
        second->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window, Qt::Key_Left);
        QCOMPARE(state->frameRangeEnd(), 2.0);
        QVERIFY(focusOutlineOf(second)->isVisible());
        const QPoint centre =
            second->mapToScene(QPointF(second->width() / 2, second->height() / 2)).toPoint();
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
        QVERIFY(!focusOutlineOf(second)->isVisible());
    }

    // The card's speed box shows the chosen speed, also one chosen in the study view that
    // the card does not list.
    void speedBoxShowsTheChosenSpeed()
    {
        QQuickWindow window;
        QQuickItem *card = showActiveCard(&window, "keys/three_frames.gif", {500, 300});
        QVERIFY(card);
        auto *state = card->property("cardState").value<GifCardState *>();
        QQuickItem *box = findItem(card, QStringLiteral("speedBox"));
        QVERIFY(state && box);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("正常"));
        const std::pair<double, QString> choices[] = {
            {2, QStringLiteral("2倍")}, {4, QStringLiteral("4×")}, {0.5, QStringLiteral("半速")}};
        for (const auto &[speed, text] : choices) {
            state->setSpeedChoice(speed);
            QTRY_COMPARE(box->property("displayText").toString(), text);
        }
    }

    // A focused card steps by key, and Enter opens the study view on the card's own state;
    // Escape closes it, gives the focus back to the card and leaves nothing of the view.
    void cardKeysAndTheStudyViewsWayInAndOut()
    {
        QQuickWindow window;
        QQuickItem *card = showActiveCard(&window, "keys/three_frames.gif", {500, 300});
        QVERIFY(card);
        auto *state = card->property("cardState").value<GifCardState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->frameCount(), 3);

        QTest::keyClick(&window, Qt::Key_Tab);
        QCOMPARE(window.activeFocusItem(), card);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(state->runState(), GifCardState::Paused);
        QTest::keyClick(&window, Qt::Key_Home);
        QCOMPARE(state->currentFrame(), 1.0);
        QTest::keyClick(&window, Qt::Key_Period);
        QCOMPARE(state->currentFrame(), 2.0);

        QTest::keyClick(&window, Qt::Key_Return);
        auto *view = card->findChild<QObject *>(QStringLiteral("studyView"));
        QVERIFY(view);
        QTRY_VERIFY(view->property("opened").toBool());
        QTest::keyClick(&window, Qt::Key_Right); // the view's keys move the card's state
        QCOMPARE(state->currentFrame(), 3.0);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
        QCOMPARE(window.activeFocusItem(), card);
        QCOMPARE(state->currentFrame(), 3.0);
    }
    // In the study view every digit starts a frame number, shown in the readout as it is
    // typed: Enter jumps there with the zoom as it was; a number past the end is refused in
    // the message line and changes nothing; Escape clears the refusal first, then closes.
    void typingAFrameNumberInTheStudyView()
    {
        QQuickWindow window;
        const auto [card, state] =
            pausedCardAtFrameOne(&window, "keys/three_frames.gif", {800, 600});
        QVERIFY(state);
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QQuickItem *readout = findItem(window.contentItem(), QStringLiteral("frameReadoutText"));
        QQuickItem *message = findItem(window.contentItem(), QStringLiteral("studyMessage"));
        QQuickItem *zoom = findItem(window.contentItem(), QStringLiteral("zoomPercent"));
        QVERIFY(readout && message && zoom);
        QCOMPARE(readout->property("text").toString(), QStringLiteral("1 / 3"));

        QTest::keyClick(&window, Qt::Key_3);
        QCOMPARE(readout->property("text").toString(), QStringLiteral("3"));
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(state->currentFrame(), 3.0);
        QCOMPARE(readout->property("text").toString(), QStringLiteral("3 / 3"));

        // The stage's size once the window has laid it out for its next frame.
        const auto stageSize = [&window] {
            QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
            window.update();
            return drawn.wait(5000)
                       ? findItem(window.contentItem(), QStringLiteral("studyStage"))->size()
                       : QSizeF();
        };
        // The fit is the one of the stage as laid out, which a busy machine may not have
        // drawn yet when the view takes the focus.
        QVERIFY(!stageSize().isEmpty());
        const QString fitted = zoom->property("text").toString();
        QTest::keyClick(&window, Qt::Key_1); // a frame number, not 1 : 1
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(state->currentFrame(), 1.0);
        QCOMPARE(zoom->property("text").toString(), fitted);
        const QSizeF stage = stageSize();
        QVERIFY(!stage.isEmpty());
        QTest::keyClick(&window, Qt::Key_9);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(state->currentFrame(), 1.0);
        QCOMPARE(message->property("text").toString(), QStringLiteral("没有第 9 帧（1–3）"));
        // The message has its own line: the picture keeps its place and size.
        QCOMPARE(stageSize(), stage);
        QTest::keyClick(&window, Qt::Key_Escape); // clears the refusal, not the view
        QCOMPARE(message->property("text").toString(), QString());
        QVERIFY(card->findChild<QObject *>(QStringLiteral("studyView")));

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
        QCOMPARE(window.activeFocusItem(), card);
    }

    // Turning the onion skin on, and its settings, leave the picture where it was.
    void theOnionSkinDoesNotMoveThePicture()
    {
        QQuickWindow window;
        const auto [card, state] =
            pausedCardAtFrameOne(&window, "keys/three_frames.gif", {800, 600});
        QVERIFY(state);
        QTest::keyClick(&window, Qt::Key_Return);
        QObject *view = nullptr;
        QTRY_VERIFY((view = card->findChild<QObject *>(QStringLiteral("studyView"))));
        QTRY_VERIFY(view->property("opened").toBool());
        QQuickItem *picture = findItem(window.contentItem(), QStringLiteral("studyGifImage"));
        QQuickItem *onion = findItem(window.contentItem(), QStringLiteral("onionSkin"));
        QVERIFY(picture && onion);
        QQuickItem *close = findItem(window.contentItem(), QStringLiteral("studyCloseButton"));
        QVERIFY(close);
        // Where the picture lies in the view, and where the row's last control lies in the
        // row (a control appearing or going before it would move it): the popup's own
        // opening transition aside.
        const auto placed = [picture, close] {
            return QList<QRectF>{QRectF(picture->position(), picture->size()),
                                 QRectF(close->position(), close->size())};
        };
        // Layouts settle when the window next polishes its items, before it draws a frame.
        const auto settled = [&window, &placed] {
            QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
            window.update();
            return drawn.wait(5000) ? placed() : QList<QRectF>();
        };
        const QList<QRectF> before = settled();
        QVERIFY(!before.isEmpty());
        QVERIFY(!onion->isVisible());
        QTest::keyClick(&window, Qt::Key_O);
        QVERIFY(onion->isVisible());
        QCOMPARE(settled(), before);
        QTest::keyClick(&window, Qt::Key_Comma); // a step with the onion skin on
        QCOMPARE(settled(), before);
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier); // and a message
        QCOMPARE(settled(), before);
        QTest::keyClick(&window, Qt::Key_O);
        QVERIFY(!onion->isVisible());
        QCOMPARE(settled(), before);
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
    }

    // In the study view's timeline a click on a thumbnail goes to its frame, and dragging
    // the band's ends changes the range, at once for a running loop.
    void timelineClicksAndBandDrags()
    {
        QQuickWindow window;
        const auto [card, state] =
            pausedCardAtFrameOne(&window, "timeline/three_frames.gif", {800, 600});
        QVERIFY(state);
        QTest::keyClick(&window, Qt::Key_Return);
        QObject *view = nullptr;
        QTRY_VERIFY((view = card->findChild<QObject *>(QStringLiteral("studyView"))));
        QTRY_VERIFY(view->property("opened").toBool());
        auto centreOf = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        };

        QQuickItem *third = nullptr;
        QTRY_VERIFY((third = findItem(window.contentItem(), QStringLiteral("timelineCell2"))));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(third));
        QCOMPARE(state->currentFrame(), 3.0);
        QCOMPARE(state->runState(), GifCardState::Paused);

        state->loop();
        QCOMPARE(state->runState(), GifCardState::Looping);
        QQuickItem *end = findItem(window.contentItem(), QStringLiteral("timelineEndHandle"));
        QVERIFY(end);
        const QPoint from = centreOf(end);
        const int cell = qRound(third->width());
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(&window, from - QPoint(cell * step / 8 + cell / 2, 0));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, from - QPoint(cell + cell / 2, 0));
        QCOMPARE(state->frameRangeStart(), 1.0);
        QCOMPARE(state->frameRangeEnd(), 2.0);
        QCOMPARE(state->runState(), GifCardState::Looping);
        QCOMPARE(state->controller()->mode(), GifControllerState::repeat);
        QCOMPARE(state->controller()->endFrame(), 1.0); // the running loop took the new end

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
    }

    // A press in the study view ends there: not also on what lies under the view on the page,
    // the card's picture (which would open a second view over the first and take the keys
    // from it, so that Escape closed only the second) or the window's back button.
    void aPressInTheStudyViewEndsThere_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("viewStaysOpen");
        QTest::newRow("a thumbnail over the card's picture") << int(Qt::LeftButton) << true;
        QTest::newRow("the back button over the card's picture") << int(Qt::BackButton) << false;
    }
    void aPressInTheStudyViewEndsThere()
    {
        QFETCH(int, button);
        QFETCH(bool, viewStaysOpen);
        GifAssetSource::setInstance(&m_fixtures);
        QQuickWindow window;
        QQuickItem *page = show(&window, "import QtQuick\n"
                                         "import Tesserine.GifPlayer\n"
                                         "import Tesserine.GifPlayer.Study\n"
                                         "Item {\n"
                                         "    id: page\n"
                                         "    width: 800; height: 600\n"
                                         "    property int backPresses: 0\n"
                                         "    TapHandler {\n"
                                         "        acceptedButtons: Qt.BackButton\n"
                                         "        onTapped: page.backPresses++\n"
                                         "    }\n"
                                         "    GifCard {\n"
                                         "        objectName: \"card\"\n"
                                         "        studyView: Component { GifStudyView {} }\n"
                                         "        width: 500; height: 300\n"
                                         "        assetPath: \"timeline/three_frames.gif\"\n"
                                         "    }\n"
                                         "}");
        QVERIFY(page);
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QQuickItem *card = findItem(page, QStringLiteral("card"));
        auto *state = card->property("cardState").value<GifCardState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->frameCount(), 3);
        QTest::keyClick(&window, Qt::Key_Tab);
        QTest::keyClick(&window, Qt::Key_Space);
        QTest::keyClick(&window, Qt::Key_Home);
        QTest::keyClick(&window, Qt::Key_Return);
        QObject *view = nullptr;
        QTRY_VERIFY((view = card->findChild<QObject *>(QStringLiteral("studyView"))));
        QTRY_VERIFY(view->property("opened").toBool());
        QQuickItem *thumbnail = nullptr;
        QTRY_VERIFY((thumbnail = findItem(window.contentItem(), QStringLiteral("timelineCell1"))));
        // The card moves under the view until its picture lies under the thumbnail.
        QQuickItem *picture = findItem(card, QStringLiteral("pictureArea"));
        const auto centreOf = [](QQuickItem *item) {
            return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        };
        card->setPosition(card->position() + centreOf(thumbnail) - centreOf(picture));
        QCOMPARE(centreOf(picture), centreOf(thumbnail));

        QTest::mouseClick(&window, Qt::MouseButton(button), {}, centreOf(thumbnail).toPoint());
        if (viewStaysOpen) {
            QCOMPARE(state->currentFrame(), 2.0); // the thumbnail's own click
            QCOMPARE(card->findChildren<QObject *>(QStringLiteral("studyView")).size(), 1);
            QCOMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
            QTest::keyClick(&window, Qt::Key_Escape);
        }
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
        QCOMPARE(window.activeFocusItem(), card);
        QCOMPARE(page->property("backPresses").toInt(), 0);
    }

    // Ctrl + S opens the save dialog with the keys in its name field: Escape cancels, Enter
    // saves under the name offered in the pictures folder (home here, which has none) and
    // the message names the file; a second save to that name asks before replacing it.
    // Either way the keys come back to the study view.
    void savingAFrameByKeyboardAlone()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QQuickWindow window;
        const auto [card, state] =
            pausedCardAtFrameOne(&window, "keys/three_frames.gif", {800, 600});
        QVERIFY(state);
        QTest::keyClick(&window, Qt::Key_Period); // frame 2
        QTest::keyClick(&window, Qt::Key_F);
        QTRY_VERIFY(card->findChild<QObject *>(QStringLiteral("studyView")));
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QQuickItem *message = findItem(window.contentItem(), QStringLiteral("studyMessage"));
        QVERIFY(message);

        const QString saved = home.filePath(QStringLiteral("three_frames-frame-2.png"));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("saveNameField"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QVERIFY(!QFileInfo::exists(saved));
        QVERIFY(card->findChild<QObject *>(QStringLiteral("studyView"))); // still open

        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("saveNameField"));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_VERIFY(QFileInfo::exists(saved));
        QCOMPARE(QImage(saved).size(), QSize(4, 4));
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QCOMPARE(message->property("text").toString(), QStringLiteral("已保存到 ") + saved);

        QVERIFY(QFile::resize(saved, 0));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("saveNameField"));
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("replaceConfirm"));
        QCOMPARE(QFileInfo(saved).size(), 0); // asked first
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QCOMPARE(QImage(saved).size(), QSize(4, 4));

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!card->findChild<QObject *>(QStringLiteral("studyView")));
        QCOMPARE(window.activeFocusItem(), card);
    }

    // A still picture's study view: its zoom keys work, the frame keys and digits do
    // nothing, and it saves under the picture's own name.
    void aStillPicturesStudyView()
    {
        QTemporaryDir dir;
        SaveFolderMemory folders;
        folders.remember(dir.path());
        SaveFolderMemory::setInstance(&folders);
        const auto restore = qScopeGuard([] { SaveFolderMemory::setInstance(nullptr); });
        const QString source = dir.filePath(QStringLiteral("source.png"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(source));

        QQuickWindow window;
        std::unique_ptr<QObject> view(openStillStudyView(&window, source));
        QVERIFY(view);
        QQuickItem *zoom = findItem(window.contentItem(), QStringLiteral("zoomPercent"));
        QVERIFY(zoom);
        QTest::keyClick(&window, Qt::Key_Z);
        QCOMPARE(zoom->property("text").toString(), QStringLiteral("100%"));
        QTest::keyClick(&window, Qt::Key_1); // no frames to type
        QCOMPARE(zoom->property("text").toString(), QStringLiteral("100%"));
        QVERIFY(!findItem(window.contentItem(), QStringLiteral("frameReadout")));

        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("saveNameField"));
        QTest::keyClick(&window, Qt::Key_Return);
        const QString saved = dir.filePath(QStringLiteral("still.png"));
        QTRY_VERIFY(QFileInfo::exists(saved));
        QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), picture);
        QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!view->property("visible").toBool());
    }

    // A GIF's study view and a still picture's are two kinds, each with its own controls
    // and keys and none of the other's. The onion skin's key turns it on for a GIF, and its
    // settings join the controls. Tab goes through them in the order the row shows them, and
    // every time round the same (a focus scope that remembered its last child would skip the
    // range's start the second time); Shift+Tab goes the same way back.
    void eachKindOfStudyViewHasItsOwnControls_data()
    {
        QTest::addColumn<bool>("gif");
        QTest::addColumn<QStringList>("tabOrder");

        const QStringList range{"起始帧: 1", "结束帧: 3"};
        const QStringList run{"播放", "暂停", "循环", "上一帧", "下一帧", "播放速度: 1×"};
        const QStringList zoom{"适合窗口", "原始大小", "两倍大小", "缩小", "放大"};
        const QStringList onion{"洋葱皮", "洋葱皮显示: 本帧新增", "洋葱皮强度"};
        const QStringList last{"复制当前帧", "保存为 PNG", "键盘快捷键", "关闭"};
        QTest::newRow("a GIF") << true << range + run + zoom + onion + last;
        QTest::newRow("a still picture") << false << zoom + last;
    }
    void eachKindOfStudyViewHasItsOwnControls()
    {
        QFETCH(bool, gif);
        QFETCH(QStringList, tabOrder);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.png"));
        QVERIFY(QImage(40, 20, QImage::Format_RGB32).save(source));

        QQuickWindow window;
        std::unique_ptr<QObject> still;
        if (gif) {
            QVERIFY(pausedCardAtFrameOne(&window, "keys/three_frames.gif", {800, 600}).state);
            QTest::keyClick(&window, Qt::Key_Return);
            QTRY_COMPARE(window.activeFocusItem()->objectName(), QStringLiteral("studyContent"));
        } else {
            still.reset(openStillStudyView(&window, source));
            QVERIFY(still);
        }
        QTest::keyClick(&window, Qt::Key_O);

        // The GIF's own pieces are there for a GIF, and nowhere for a still picture.
        for (const char *name : {"studyGifImage", "onionSkin", "timelineCell0", "frameReadout",
                                 "frameDuration", "studySpeedBox", "onionSkinButton"}) {
            QQuickItem *item = findItem(window.contentItem(), QLatin1String(name));
            QVERIFY2(gif ? item && item->isVisible() : !item, name);
        }

        const auto focusedAfter = [&window](int presses, Qt::KeyboardModifiers modifiers) {
            QStringList names;
            for (int press = 0; press < presses; ++press) {
                QTest::keyClick(&window, Qt::Key_Tab, modifiers);
                QAccessibleInterface *accessible =
                    QAccessible::queryAccessibleInterface(window.activeFocusItem());
                names.append(accessible ? accessible->text(QAccessible::Name) : QString());
            }
            return names;
        };
        const int rounds = 2;
        const int presses = rounds * int(tabOrder.size());
        QCOMPARE(focusedAfter(presses, Qt::NoModifier), tabOrder + tabOrder);

        // From the last control, back through every control twice.
        QStringList backwards;
        for (int press = 1; press <= presses; ++press)
            backwards.append(tabOrder.at(tabOrder.size() - 1 - press % tabOrder.size()));
        QCOMPARE(focusedAfter(presses, Qt::ShiftModifier), backwards);
    }
};

QTEST_MAIN(TestGifCardControls)
#include "test_gif_card_controls.moc"
