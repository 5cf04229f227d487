// The steps in the study view as a learner meets them, by keyboard: the list and the words
// of the step on screen, the step keys, draw-along's stops, the timeline's marks, and the
// picture's description where a GIF has no steps.
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "commented_gif.h"
#include "fetch_gif.h"
#include "gif_card_state.h"
#include "gif_steps.h"
#include "qml_errors.h"

namespace
{

QByteArray step(const char *caption)
{
    return QByteArray(gifsteps::commentMarker) + caption;
}

// Ten frames of 100 ms in three steps: frames 1-3, 4-6 and 7-10.
QByteArray threeStepGif()
{
    QList<CommentedFrame> frames(10);
    frames[2].comments = {step("画一个长方体")};
    frames[5].comments = {step("在顶面里画椭圆")};
    frames[9].comments = {step("擦掉看不见的一半")};
    return commentedGif(frames);
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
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

QString textOf(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item && item->isVisible() ? item->property("text").toString() : QString();
}

} // namespace

class TestStepList : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;
    GifAssetSource m_gifs{[](const QString &path) {
        if (path == u"steps.gif")
            return LoadResult<QByteArray>::success(threeStepGif());
        // Ten even frames: no steps.
        return LoadResult<QByteArray>::success(commentedGif(QList<CommentedFrame>(10)));
    }};
    GifAssetSource *m_previous = nullptr;

    // An active window showing a card over `assetPath`, decoded, focused, paused on frame
    // 1, with its study view open.
    GifCardState *openStudyView(QQuickWindow *window, const QByteArray &assetPath)
    {
        QQmlComponent component(m_engine);
        component.setData("import QtQuick\nimport Tesserine.GifPlayer\n"
                          "import Tesserine.GifPlayer.Study\n"
                          "GifCard { studyView: Component { GifStudyView {} }\n"
                          "width: 800; height: 300; "
                          "assetPath: \"" +
                              assetPath + "\"; altText: \"一个方块从四条线画起\" }",
                          QUrl(QStringLiteral("qrc:/test/Card.qml")));
        auto *card = qobject_cast<QQuickItem *>(component.create());
        if (!card) {
            qWarning() << component.errors();
            return nullptr;
        }
        card->setParent(window);
        card->setParentItem(window->contentItem());
        window->resize(1280, 800);
        window->show();
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        auto *state = card->property("cardState").value<GifCardState *>();
        if (!state || !QTest::qWaitFor([state] { return state->frameCount() == 10; }))
            return nullptr;
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Home);
        QTest::keyClick(window, Qt::Key_Return);
        QObject *view = nullptr;
        if (!QTest::qWaitFor([&] {
                view = card->findChild<QObject *>(QStringLiteral("studyView"));
                return view && view->property("opened").toBool();
            }))
            return nullptr;
        return state;
    }

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        m_previous = GifAssetSource::setInstance(&m_gifs);
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanupTestCase() { GifAssetSource::setInstance(m_previous); }

    // The list shows every step with its number, the step on screen marked and its words
    // on top; Page Down twice shows the third step's first frame, R loops that step alone,
    // and the timeline marks where the second and third steps start.
    void theStepListAndTheStepKeys()
    {
        QQuickWindow window;
        GifCardState *state = openStudyView(&window, "steps.gif");
        QVERIFY(state);
        QQuickItem *root = window.contentItem();
        QCOMPARE(textOf(root, u"stepCurrentLabel"_qs), u"第 1 / 3 步"_qs);
        QCOMPARE(textOf(root, u"stepCurrentCaption"_qs), u"画一个长方体"_qs);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(root, u"stepRow1"_qs)));
        QCOMPARE(row->property("text").toString(), u"2. 在顶面里画椭圆"_qs);
        QVERIFY(findItem(root, u"stepRow0"_qs)->property("highlighted").toBool());
        QVERIFY(!row->property("highlighted").toBool());

        QTest::keyClick(&window, Qt::Key_PageDown);
        QTest::keyClick(&window, Qt::Key_PageDown);
        QCOMPARE(state->currentFrame(), 7.0);
        QCOMPARE(textOf(root, u"stepCurrentLabel"_qs), u"第 3 / 3 步"_qs);
        QTRY_VERIFY(findItem(root, u"stepRow2"_qs)->property("highlighted").toBool());

        QTest::keyClick(&window, Qt::Key_R);
        QCOMPARE(state->frameRangeStart(), 7.0);
        QCOMPARE(state->frameRangeEnd(), 10.0);
        QCOMPARE(state->runState(), GifCardState::Looping);
        QTRY_COMPARE(state->currentFrame(), 10.0);
        QTRY_COMPARE(state->currentFrame(), 7.0); // round again within the step

        QQuickItem *mark = findItem(root, u"timelineStepMark3"_qs);
        QQuickItem *first = findItem(root, u"timelineCell0"_qs);
        QVERIFY(mark && first && findItem(root, u"timelineStepMark2"_qs));
        QVERIFY(!findItem(root, u"timelineStepMark1"_qs)); // none before the first step
        // Between the sixth and the seventh thumbnail.
        QCOMPARE(qRound(mark->x() + mark->width() / 2), qRound(6 * first->width()));

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!window.activeFocusItem() ||
                    window.activeFocusItem()->objectName() != u"studyContent"_qs);
    }

    // Draw-along plays step 1 and stops at its end with its words until Space, then plays
    // the next step; closing the view ends it and gives the range back.
    void drawAlongStopsAtEachStepUntilSpace()
    {
        QQuickWindow window;
        GifCardState *state = openStudyView(&window, "steps.gif");
        QVERIFY(state);
        QQuickItem *root = window.contentItem();
        QTest::keyClick(&window, Qt::Key_D);
        QCOMPARE(state->frameRangeEnd(), 3.0);
        QTRY_COMPARE(textOf(root, u"stepBanner"_qs), u"第 1 步完成，按空格继续"_qs);
        QCOMPARE(state->currentFrame(), 3.0);
        QCOMPARE(state->runState(), GifCardState::Paused);

        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(state->frameRangeStart(), 4.0);
        QCOMPARE(textOf(root, u"stepBanner"_qs), u"跟画：第 2 / 3 步"_qs);
        QTRY_COMPARE(textOf(root, u"stepBanner"_qs), u"第 2 步完成，按空格继续"_qs);
        QCOMPARE(state->currentFrame(), 6.0);

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_COMPARE(state->frameRangeStart(), 1.0);
        QCOMPARE(state->frameRangeEnd(), 10.0);
        QCOMPARE(state->currentFrame(), 6.0);
    }

    // A GIF without steps shows what it shows, in words, and no step list.
    void aGifWithoutStepsShowsItsDescription()
    {
        QQuickWindow window;
        QVERIFY(openStudyView(&window, "even.gif"));
        QQuickItem *root = window.contentItem();
        QCOMPARE(textOf(root, u"stepAltText"_qs), u"一个方块从四条线画起"_qs);
        QVERIFY(textOf(root, u"stepCurrentLabel"_qs).isEmpty());
        QVERIFY(!findItem(root, u"stepListView"_qs)->isVisible());
    }
};

QTEST_MAIN(TestStepList)
#include "test_step_list.moc"
