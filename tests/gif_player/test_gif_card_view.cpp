#include <QtTest>

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include "accessibility_walk.h"
#include "app_fonts.h"
#include "fetch_gif.h"
#include "fixture_assets.h"
#include "gif_card_state.h"
#include "gif_image.h"
#include "item_search.h"
#include "qml_errors.h"
#include "virtual_scheduler.h"

// GifCard as QML builds it, over the GIF fixtures, with its controller on virtual time.
class TestGifCardView : public QObject
{
    Q_OBJECT

    VirtualScheduler m_clock;
    GifAssetSource m_assets{[](const QString &path) {
        return readFixtureAsset(QStringLiteral(TESSERINE_TEST_DATA_DIR), path);
    }};
    QQmlEngine *m_engine = nullptr;

    std::unique_ptr<QQuickItem> makeCard(const QString &assetPath)
    {
        QQmlComponent component(m_engine);
        component.setData("import QtQuick\nimport Tesserine.GifPlayer\nGifCard { width: 600 }",
                          QUrl(QStringLiteral("qrc:/test/Card.qml")));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("assetPath"), assetPath}}));
        if (!object)
            qWarning() << component.errors();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void panelTextFitsInsideItsOutline_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimumWidth");
        QTest::newRow("range 1~6") << QStringLiteral(" 范围：1~6 ") << 130;
        QTest::newRow("range 106~181") << QStringLiteral(" 范围：106~181 ") << 130;
        QTest::newRow("range 1000~9999") << QStringLiteral(" 范围：1000~9999 ") << 130;
        QTest::newRow("current 1") << QStringLiteral(" 当前：1 ") << 90;
        QTest::newRow("current 179") << QStringLiteral(" 当前：179 ") << 90;
        QTest::newRow("current 9999") << QStringLiteral(" 当前：9999 ") << 90;
    }

    // The range and current-frame boxes keep their width while the text fits, and grow just
    // enough to keep a long frame number inside the outline.
    void panelTextFitsInsideItsOutline()
    {
        QFETCH(QString, text);
        QFETCH(int, minimumWidth);
        QQmlComponent component(m_engine);
        component.setData("import Tesserine.GifPlayer\nGifTextBox { width: implicitWidth }",
                          QUrl());
        std::unique_ptr<QQuickItem> box(
            qobject_cast<QQuickItem *>(component.createWithInitialProperties(
                {{QStringLiteral("text"), text}, {QStringLiteral("minimumWidth"), minimumWidth}})));
        QVERIFY2(box, qPrintable(component.errorString()));
        auto *label = box->findChild<QQuickItem *>(QStringLiteral("gifTextBoxLabel"));
        QVERIFY(label);
        const qreal outline =
            box->property("border").value<QObject *>()->property("width").toReal();
        QCOMPARE(outline, 2.0);
        const qreal textWidth = label->property("contentWidth").toReal();
        const qreal left = label->x();
        QVERIFY2(left >= outline && left + textWidth <= box->width() - outline,
                 qPrintable(QStringLiteral("text %1..%2 in a box %3 wide")
                                .arg(left)
                                .arg(left + textWidth)
                                .arg(box->width())));
        QCOMPARE(box->width(), qMax(qreal(minimumWidth), label->implicitWidth() + 2 * outline));
        // 1.2 times the theme's body text size.
        QCOMPARE(label->property("font").value<QFont>().pixelSize(),
                 qRound(1.2 * box->property("bodyPixelSize").toReal()));
    }

    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        FrameScheduler::setInstance(&m_clock);
        GifAssetSource::setInstance(&m_assets);
        useApplicationFonts();
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanupTestCase()
    {
        GifAssetSource::setInstance(nullptr);
        FrameScheduler::setInstance(nullptr);
    }

    // A GIF that fails says so in the log, once.
    static void expectLoadFailure(const QString &asset)
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^GIF \"%1\" failed to load: ")
                                                    .arg(QRegularExpression::escape(asset))));
    }

    void missingAssetShowsTheError()
    {
        expectLoadFailure(QStringLiteral("missing.gif"));
        auto card = makeCard(QStringLiteral("missing.gif"));
        QVERIFY(card);
        auto *errorText = card->findChild<QQuickItem *>(QStringLiteral("errorText"));
        QVERIFY(errorText);
        QTRY_VERIFY(errorText->isVisible());
        QVERIFY(errorText->property("text").toString().startsWith(QLatin1String("Error: ")));
        auto *state = card->property("cardState").value<GifCardState *>();
        QCOMPARE(state->frameCount(), 1);
        QVERIFY(!state->controller()->isStepPending());
    }

    // The picture area holds the spinner while the GIF is fetched, then the picture at its
    // size, or the error text across the card's width.
    void pictureAreaShowsWhatTheStatusSays_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<GifImage::Status>("status");
        QTest::addColumn<QSizeF>("areaSize"); // the error row's height is its text's
        QTest::newRow("pending") << "three_frames.gif" << GifImage::Pending << QSizeF(50, 50);
        QTest::newRow("decoded") << "three_frames.gif" << GifImage::Succeeded << QSizeF(4, 4);
        QTest::newRow("failed") << "missing.gif" << GifImage::Failed << QSizeF(598, -1);
        QTest::newRow("failed after its first frame was decoded")
            << "truncated.gif" << GifImage::Failed << QSizeF(598, -1);
    }
    void pictureAreaShowsWhatTheStatusSays()
    {
        QFETCH(QString, asset);
        QFETCH(GifImage::Status, status);
        QFETCH(QSizeF, areaSize);
        if (status == GifImage::Failed)
            expectLoadFailure(asset);
        auto card = makeCard(asset);
        QVERIFY(card);
        auto *image = card->findChild<GifImage *>();
        auto *area = card->findChild<QQuickItem *>(QStringLiteral("pictureArea"));
        auto *spinner = card->findChild<QQuickItem *>(QStringLiteral("loadingPlaceholder"));
        auto *errorText = card->findChild<QQuickItem *>(QStringLiteral("errorText"));
        QVERIFY(image && area && spinner && errorText);
        if (status == GifImage::Pending)
            QCOMPARE(image->status(), GifImage::Pending); // even from the cache, not yet
        else
            QTRY_COMPARE(image->status(), status);

        QCOMPARE(spinner->isVisible(), status == GifImage::Pending);
        QCOMPARE(image->isVisible(), status == GifImage::Succeeded);
        QCOMPARE(errorText->isVisible(), status == GifImage::Failed);
        QCOMPARE(area->width(), areaSize.width());
        QCOMPARE(area->height(),
                 areaSize.height() < 0 ? errorText->implicitHeight() : areaSize.height());
    }

    // A GIF that cannot be shown says so in the picture's place: what is wrong on a first
    // line that fits a card as narrow as the panel, the detail below.
    void brokenGifSaysWhatIsWrongInThePicturesPlace_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("cut inside the second frame") << "truncated.gif"
                                                     << "Error: 这个 GIF 文件不完整。";
        QTest::newRow("cut after the screen description") << "cut_after_screen.gif"
                                                          << "Error: 这个 GIF 文件不完整。";
        QTest::newRow("second frame without a colour table") << "no_table_second_frame.gif"
                                                             << "Error: 这个 GIF 文件已损坏。";
        QTest::newRow("a few bytes claiming 4096 x 4096 x 8 frames")
            << "claims_huge_frames.gif"
            << "Error: 这个 GIF 文件已损坏。";
        QTest::newRow("a few bytes claiming a 12000 x 12000 screen")
            << "too_large.gif"
            << "Error: 这个 GIF 文件已损坏。";
    }
    void brokenGifSaysWhatIsWrongInThePicturesPlace()
    {
        QFETCH(QString, asset);
        QFETCH(QString, firstLine);
        expectLoadFailure(asset);
        auto card = makeCard(asset);
        QVERIFY(card);
        card->setWidth(452);
        auto *image = card->findChild<GifImage *>();
        auto *errorText = card->findChild<QQuickItem *>(QStringLiteral("errorText"));
        QVERIFY(image && errorText);
        QTRY_COMPARE(image->status(), GifImage::Failed);
        QVERIFY(errorText->isVisible());
        QVERIFY(!image->isVisible());
        const QStringList lines = errorText->property("text").toString().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), firstLine);
        const QFontMetricsF metrics(errorText->property("font").value<QFont>());
        QVERIFY2(metrics.horizontalAdvance(firstLine) <= errorText->width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(firstLine))));
    }

    void decodedCardLoopsAndShowsTheRangeRowFromThreeFrames_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<int>("frames");
        QTest::newRow("two frames") << "two_frames.gif" << 2;
        QTest::newRow("three frames") << "three_frames.gif" << 3;
    }
    void decodedCardLoopsAndShowsTheRangeRowFromThreeFrames()
    {
        QFETCH(QString, asset);
        QFETCH(int, frames);
        QVERIFY2(QFile::exists(QStringLiteral(TESSERINE_TEST_DATA_DIR "/") + asset),
                 qPrintable(asset + QStringLiteral(" is missing from the test data")));

        auto card = makeCard(asset);
        QVERIFY(card);
        auto *state = card->property("cardState").value<GifCardState *>();
        QTRY_COMPARE(state->frameCount(), frames);
        QCOMPARE(state->controller()->mode(), GifControllerState::repeat);
        QCOMPARE(findItem(card.get(), QStringLiteral("rangeRow")) != nullptr, frames > 2);

        // Removing the card takes its controller's timer with it.
        QPointer<GifController2> controller = state->controller();
        QVERIFY(controller->isStepPending());
        card.reset();
        QCOMPARE(m_clock.pendingCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!controller);
    }
    // The range row's two thumbs draw their shadows from the shared pictures; nothing on the
    // card renders through a layer of its own, which a card arriving in view would have to
    // create on the frame that shows it.
    void rangeThumbsDrawTheirShadowsWithoutLayers()
    {
        if (!QFile::exists(QStringLiteral(TESSERINE_TEST_DATA_DIR "/three_frames.gif")))
            QSKIP("GIF fixture missing");
        auto card = makeCard(QStringLiteral("three_frames.gif"));
        QVERIFY(card);
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("rangeRow")));
        const QList<QQuickItem *> shadows = findItems(card.get(), [](QQuickItem *item) {
            return item->inherits("QQuickImage") &&
                   item->property("source").toUrl().path().contains(u"/shadows/slider-thumb");
        });
        QCOMPARE(shadows.size(), 2);
        for (QQuickItem *shadow : shadows)
            QTRY_COMPARE(shadow->property("status").toInt(), 1); // Image.Ready
        const QList<QQuickItem *> layered = findItems(card.get(), [](QQuickItem *item) {
            return QQmlProperty::read(item, QStringLiteral("layer.enabled")).toBool();
        });
        QVERIFY2(layered.isEmpty(),
                 layered.isEmpty() ? "" : layered.constFirst()->metaObject()->className());
    }
    // A screen reader meets the card's controls by name, never by an icon, and hears the
    // picture, the speed and the frame numbers change.
    void namesEveryControlForAssistiveTools()
    {
        QQuickWindow window;
        window.resize(700, 500);
        auto card = makeCard(QStringLiteral("three_frames.gif"));
        QVERIFY(card);
        card->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = card->property("cardState").value<GifCardState *>();
        QTRY_COMPARE(state->frameCount(), 3);
        state->pause();

        QList<AccessibleElement> found = accessibility::elementsOf(&window);
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
        using accessibility::find;
        for (const char *button : {"播放", "暂停", "循环", "上一帧", "下一帧"})
            QVERIFY2(find(found, QAccessible::Button, QString::fromUtf8(button)), button);
        QVERIFY(find(found, QAccessible::ComboBox, QStringLiteral("播放速度: 正常")));
        QVERIFY(find(found, QAccessible::Slider, QStringLiteral("起始帧: 1")));
        QVERIFY(find(found, QAccessible::Slider, QStringLiteral("结束帧: 3")));
        QVERIFY(find(found, QAccessible::StaticText, QStringLiteral("范围：1~3")));
        QVERIFY(find(found, QAccessible::StaticText, QStringLiteral("当前：1")));
        const AccessibleElement *picture =
            find(found, QAccessible::Animation, QStringLiteral("动画"));
        QVERIFY(picture);
        QCOMPARE(picture->description, QStringLiteral("第 1 帧，共 3 帧"));

        state->nextFrame();
        state->setSpeedChoice(2);
        state->setRange(2, 3);
        QTRY_VERIFY(find(accessibility::elementsOf(&window), QAccessible::ComboBox,
                         QStringLiteral("播放速度: 2倍")));
        found = accessibility::elementsOf(&window);
        picture = find(found, QAccessible::Animation, QStringLiteral("动画"));
        QVERIFY(picture);
        QCOMPARE(picture->description, QStringLiteral("第 2 帧，共 3 帧"));
        QVERIFY(find(found, QAccessible::StaticText, QStringLiteral("当前：2")));
        QVERIFY(find(found, QAccessible::Slider, QStringLiteral("起始帧: 2")));
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
    }

    // A screen reader is told once of each frame the learner steps to, and of nothing while
    // the animation plays on its own: no name follows the frames, nothing is said.
    void announcesStepsOnceAndNotThePlaying()
    {
        QQuickWindow window;
        window.resize(700, 500);
        auto card = makeCard(QStringLiteral("three_frames.gif"));
        QVERIFY(card);
        card->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = card->property("cardState").value<GifCardState *>();
        QTRY_COMPARE(state->frameCount(), 3);
        QCOMPARE(state->runState(), GifCardState::Looping);
        auto *announcement = card->findChild<QQuickItem *>(QStringLiteral("announcement"));
        QVERIFY(announcement);
        QSignalSpy said(announcement, SIGNAL(said(QString)));

        const auto names = [&window] {
            QStringList found;
            for (const AccessibleElement &element : accessibility::elementsOf(&window))
                found << element.name + QLatin1Char('|') + element.description;
            return found;
        };
        const QStringList playing = names();
        QVERIFY(playing.contains(QStringLiteral("当前：播放中|")));
        // Three steps of the loop, each run when it falls due.
        for (int frame : {2, 3, 1}) {
            for (int turn = 0; turn < 10 && state->currentFrame() != frame; ++turn) {
                QVERIFY(m_clock.pendingCount() > 0);
                m_clock.advanceBy(
                    std::max(m_clock.nextDue() - m_clock.now(), FrameScheduler::Clock(1)));
                QCoreApplication::processEvents();
            }
            QCOMPARE(state->currentFrame(), double(frame));
            QCOMPARE(names(), playing);
        }
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 0);

        state->nextFrame();
        QTRY_COMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("第 2 帧，共 3 帧"));
        QVERIFY(names().contains(QStringLiteral("当前：2|")));
        state->nextFrame();
        QTRY_COMPARE(said.size(), 2);
        QCOMPARE(said.at(1).at(0).toString(), QStringLiteral("第 3 帧，共 3 帧"));
        // Stepped on, the wrap to the range's first frame is said too, and once.
        state->nextFrame();
        QTRY_COMPARE(said.size(), 3);
        QCOMPARE(said.at(2).at(0).toString(), QStringLiteral("第 1 帧，共 3 帧"));
        QCoreApplication::processEvents();
        QCOMPARE(said.size(), 3);
    }
};

QTEST_MAIN(TestGifCardView)
#include "test_gif_card_view.moc"
