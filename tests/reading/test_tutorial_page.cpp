#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>

#include "asset_bundle.h"
#include "fetch_gif.h"
#include "item_search.h"
#include "message_capture.h"
#include "navigation_stack.h"
#include "qml_errors.h"
#include "tutorial_catalogue.h"
#include "tutorial_info.h"

namespace
{

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A horizontal mouse drag in steps, as a hand would make it.
void drag(QQuickWindow *window, QPoint from, QPoint to)
{
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 10, 16);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to, 16);
}

// The page's and the document's log lines, in the order they are written.
// The page-building lines among the captured messages.
QStringList buildLines(const MessageCapture &capture)
{
    QStringList lines;
    for (const QString &message : capture.messages()) {
        if (message.startsWith(QLatin1String("build ")) ||
            message.startsWith(QLatin1String("found element ")))
            lines << message;
    }
    return lines;
}

} // namespace

// A real tutorial page of the collection in a window: the drawer's ways in and out.
class TestTutorialPage : public QObject
{
    Q_OBJECT

private:
    QQuickWindow *showPage(QQmlApplicationEngine &engine, int tutorial, QSize size)
    {
        return showPage(engine, tuts().at(tutorial), size);
    }

    QQuickWindow *showPage(QQmlApplicationEngine &engine, const TutorialInfo &info, QSize size)
    {
        engine.setInitialProperties({{QStringLiteral("markdownPath"), info.markdownPath},
                                     {QStringLiteral("pageTitle"), info.title},
                                     {QStringLiteral("width"), size.width()},
                                     {QStringLiteral("height"), size.height()}});
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tesserine
            ApplicationWindow {
                id: window
                required property string markdownPath
                required property string pageTitle
                visible: true
                TutorialContent {
                    anchors.fill: parent
                    markdownPath: window.markdownPath
                    title: window.pageTitle
                }
            })");
        auto *window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (!window)
            return nullptr;
        // Shortcuts such as Escape reach only the active window.
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        return window;
    }

    // Presses the menu button and waits for the drawer to open; null when it does not.
    static QObject *openDrawer(QQuickWindow *window)
    {
        QQuickItem *menu = findItem(window->contentItem(), QStringLiteral("menuButton"));
        auto *drawer = window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        if (!menu || !drawer)
            return nullptr;
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(menu));
        return QTest::qWaitFor([drawer] { return drawer->property("opened").toBool(); }) ? drawer
                                                                                         : nullptr;
    }

    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
    TutorialCatalogue m_catalogue;

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void initTestCase()
    {
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
        AssetBundle *bundle = m_bundle.get();
        m_gifAssets.reset(
            new GifAssetSource([bundle](const QString &path) { return bundle->read(path); }));
        GifAssetSource::setInstance(m_gifAssets.get());
        const LoadResult<QString> catalogue =
            m_bundle->readText(QLatin1String(catalogue::assetPath));
        QVERIFY2(catalogue.ok(), qPrintable(catalogue.errorText()));
        const LoadResult<qsizetype> appended = m_catalogue.appendEntries(catalogue.value());
        TutorialCatalogue::setInstance(&m_catalogue);
        QVERIFY2(appended.ok(), qPrintable(appended.errorText()));
        QCOMPARE(tuts().size(), 16);
    }

    void drawerOpensOnlyFromTheMenuAndClosesTheStandardWays_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<bool>("openAfter");
        QTest::newRow("press on the dimmed page closes") << "pressOutside" << true << false;
        QTest::newRow("Escape closes") << "escape" << true << false;
        QTest::newRow("drag that starts on the drawer keeps it open")
            << "dragOnDrawer" << true << true;
        QTest::newRow("drag from the page's left edge does not open")
            << "dragFromEdge" << false << false;
    }

    void drawerOpensOnlyFromTheMenuAndClosesTheStandardWays()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, openFirst);
        QFETCH(bool, openAfter);

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 0, {1280, 800});
        QVERIFY(window);
        QObject *drawer = window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        QVERIFY(drawer);

        if (openFirst)
            QCOMPARE(openDrawer(window), drawer);

        const int drawerWidth = drawer->property("width").toInt();
        if (gesture == QLatin1String("pressOutside")) {
            QTest::mouseMove(window, QPoint(drawerWidth + 200, 400));
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(drawerWidth + 200, 400));
        } else if (gesture == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (gesture == QLatin1String("dragOnDrawer"))
            drag(window, QPoint(drawerWidth - 40, 400), QPoint(20, 400));
        else if (gesture == QLatin1String("dragFromEdge"))
            drag(window, QPoint(2, 400), QPoint(400, 400));

        // Each gesture starts the drawer's transition, if any, as it ends; a drawer that
        // stays open is still open once no transition runs.
        const auto transitionRunning = [drawer](const char *name) {
            const auto *transition = drawer->property(name).value<QObject *>();
            return transition && transition->property("running").toBool();
        };
        QTRY_VERIFY(!transitionRunning("enter") && !transitionRunning("exit"));
        QTRY_COMPARE(drawer->property("visible").toBool(), openAfter);
        QTRY_COMPARE(drawer->property("position").toReal(), openAfter ? 1.0 : 0.0);
    }

    void pageLineComesFirstAndEveryParseWritesTheDocumentLines_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("pageLine");
        // Every row's document has a picture inside a link: its picture line comes before
        // the link's line.
        QTest::newRow("first open") << "first" << true;
        QTest::newRow("second open of a cached document") << "second" << true;
        QTest::newRow("resize parses again") << "resize" << false;
    }

    void pageLineComesFirstAndEveryParseWritesTheDocumentLines()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, pageLine);
        // A bundle of its own, so that the document is read afresh for this row.
        AssetBundle bundle(QStringLiteral(TESSERINE_SOURCE_DIR));
        AssetBundle::setInstance(&bundle);
        const auto restoreBundle =
            qScopeGuard([this] { AssetBundle::setInstance(m_bundle.get()); });
        const TutorialInfo document{QString(), QStringLiteral("Log order"),
                                    QStringLiteral("tests/reading/data/log-order.md")};

        const auto open = [&](QQmlApplicationEngine &engine) {
            return showPage(engine, document, {1280, 800});
        };
        // The document is shown once its text pieces exist.
        const auto shown = [](QQuickWindow *window) {
            return window && findItem(window->contentItem(), QStringLiteral("markdownText"));
        };
        MessageCapture capture(MessageCapture::debugOf("tesserine"));
        std::unique_ptr<QQmlApplicationEngine> engine(new QQmlApplicationEngine);
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = open(*engine);
        QTRY_VERIFY(shown(window));
        if (scenario == QLatin1String("second")) {
            engine.reset(new QQmlApplicationEngine);
            engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
            capture.clear();
            window = open(*engine);
            QTRY_VERIFY(shown(window));
        } else if (scenario == QLatin1String("resize")) {
            capture.clear();
            window->resize(900, 700);
        }

        QStringList expected{
            QStringLiteral("build markdown img assets/tutorials/01-lines/grip.png, null, grip"),
            QStringLiteral("found element the next tutorial, related:2, "),
            QStringLiteral("build markdown img assets/tutorials/01-lines/grip.png, Grip, pencil"),
            QStringLiteral("found element pencil, https://example.com/grip, ")};
        if (pageLine)
            expected.prepend(QStringLiteral("build a tutorial content page"));
        QTRY_COMPARE(buildLines(capture), expected);
        QCoreApplication::processEvents(); // and no second parse for the same resize
        QCOMPARE(buildLines(capture), expected);
    }

    // After a resize the text that was at the top of the view is at the top again, although
    // everything above it wrapped anew.
    void resizeKeepsTheReadingPosition()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 12, {1280, 400}); // a long tutorial
        QVERIFY(window);
        QQuickItem *frame = nullptr;
        QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
        QTRY_VERIFY(frame->property("contentHeight").toReal() > 3 * frame->height());

        // The line of text under the top edge of the view: its text item and where in the
        // item's text the line starts and ends.
        struct Line {
            QQuickItem *edit = nullptr;
            int start = -1;
            int end = -1;
        };
        const auto topLine = [&] {
            const QPointF top =
                frame->mapToScene(QPointF(frame->property("textX").toReal() + 1, 12));
            const auto under = findItems(
                frame,
                [&](QQuickItem *item) {
                    return item->objectName() == QLatin1String("markdownText") &&
                           item->contains(item->mapFromScene(top));
                },
                false);
            Line line;
            if (under.isEmpty())
                return line;
            line.edit = under.constLast();
            const QPointF local = line.edit->mapFromScene(top);
            QMetaObject::invokeMethod(line.edit, "positionAt", Q_RETURN_ARG(int, line.start),
                                      Q_ARG(qreal, 0), Q_ARG(qreal, local.y()));
            QMetaObject::invokeMethod(line.edit, "positionAt", Q_RETURN_ARG(int, line.end),
                                      Q_ARG(qreal, line.edit->width()), Q_ARG(qreal, local.y()));
            return line;
        };
        QCoreApplication::processEvents(); // the first layout has settled
        frame->setProperty("contentY", frame->property("contentHeight").toReal() / 2);
        const Line before = topLine();
        QVERIFY(before.edit);
        QVERIFY(before.start > 0);
        window->resize(640, 400);
        QTRY_COMPARE(frame->width(), 640.0);
        // The line that was at the top wrapped anew; its first character is in the top line.
        const auto stillRead = [&] {
            const Line now = topLine();
            return now.edit == before.edit && now.start <= before.start && before.start <= now.end;
        };
        QTRY_VERIFY(stillRead());
    }

    void wheelOverTheOpenDrawerScrollsItsList()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 0, {400, 300});
        QVERIFY(window);
        QObject *drawer = openDrawer(window);
        QVERIFY(drawer);
        QQuickItem *list = findItem(drawer->property("contentItem").value<QQuickItem *>(),
                                    QStringLiteral("drawerList"));
        QVERIFY(list);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        // The drawer spans the window, so its scrollbar and its last row can be reached.
        QCOMPARE(drawer->property("height").toReal(), qreal(window->height()));

        const QPointF point(100, 150);
        QWheelEvent wheel(point, window->mapToGlobal(point), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        QTRY_VERIFY(list->property("contentY").toReal() > 0);
        QVERIFY(drawer->property("opened").toBool());
    }

    // Icon buttons and drawer rows are named by words, not by the icon font's characters.
    void titleBarButtonsAndDrawerRowsHaveAccessibleNames()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 0, {1280, 800});
        QVERIFY(window);
        const auto nameOf = [](QQuickItem *item) {
            QAccessibleInterface *face =
                item ? QAccessible::queryAccessibleInterface(item) : nullptr;
            return face ? face->text(QAccessible::Name) : QString();
        };
        const QList<std::pair<const char *, QString>> buttons{
            {"backButton", QStringLiteral("返回")},
            {"menuButton", QStringLiteral("教程列表")},
            {"homeButton", QStringLiteral("首页")}};
        for (const auto &[objectName, name] : buttons)
            QCOMPARE(nameOf(findItem(window->contentItem(), QLatin1String(objectName))), name);

        QObject *drawer = openDrawer(window);
        QVERIFY(drawer);
        QQuickItem *firstRow = findItem(drawer->property("contentItem").value<QQuickItem *>(),
                                        QStringLiteral("drawerRow"));
        QCOMPARE(nameOf(firstRow), QStringLiteral("1. 线条与握笔"));
    }

    // Keys alone: Tab reaches a row and marks it, Return opens it; Escape closes the drawer
    // and gives the focus back to the menu button.
    void drawerRowsWorkFromTheKeyboard()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 0, {1280, 800});
        QVERIFY(window);
        QQuickItem *menu = findItem(window->contentItem(), QStringLiteral("menuButton"));
        QVERIFY(menu);
        menu->forceActiveFocus(Qt::TabFocusReason);
        auto *mark = menu->findChild<QQuickItem *>(QStringLiteral("focusOutline"));
        QVERIFY(mark && mark->isVisible()); // the title bar's buttons show the focus mark
        QTest::keyClick(window, Qt::Key_Space);
        auto *drawer = window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        QTRY_VERIFY(drawer->property("opened").toBool());

        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QVERIFY(menu->hasActiveFocus());

        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *row = nullptr;
        for (int tab = 0; tab < 4; ++tab) {
            QTest::keyClick(window, Qt::Key_Tab);
            row = window->activeFocusItem();
            if (row && row->objectName() == QLatin1String("drawerRow") &&
                !row->parentItem()->property("isCurrent").toBool())
                break;
        }
        QVERIFY(row && row->objectName() == QLatin1String("drawerRow"));
        QVERIFY(row->property("visualFocus").toBool());
        const int index = row->parentItem()->property("index").toInt();

        NavigationStack::instance()->popToHome();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(NavigationStack::instance()->depth(), 2);
        QCOMPARE(NavigationStack::instance()->pages().last().title, tuts().at(index).title);
        QTRY_VERIFY(!drawer->property("visible").toBool());
        NavigationStack::instance()->popToHome();
    }

    void drawerShowsTheCurrentRowWhenItOpens()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window =
            showPage(engine, int(tuts().size()) - 1, {400, 300}); // the last tutorial
        QVERIFY(window);
        QObject *drawer = openDrawer(window);
        QVERIFY(drawer);

        QQuickItem *popupContent = drawer->property("contentItem").value<QQuickItem *>();
        QVERIFY(popupContent);
        // Rows are built only near the view, so an unscrolled list has not built the last row.
        const auto currentRows = findItems(
            popupContent,
            [](QQuickItem *item) {
                return item->objectName() == QLatin1String("drawerRow") &&
                       item->parentItem()->property("isCurrent").toBool();
            },
            false);
        QVERIFY(!currentRows.isEmpty());
        QQuickItem *current = currentRows.constLast();
        const QRectF shown = popupContent->mapRectToScene(
            QRectF(0, 0, popupContent->width(), popupContent->height()));
        const QRectF row =
            current->mapRectToScene(QRectF(0, 0, current->width(), current->height()));
        QVERIFY2(shown.contains(row), qPrintable(QStringLiteral("row at %1, drawer %2..%3")
                                                     .arg(row.top())
                                                     .arg(shown.top())
                                                     .arg(shown.bottom())));
    }

    // The drawer opened by keyboard has the focus on the current row; the arrows, Home, End
    // and Tab move it along the list in the list's order, and the focused row is in view.
    void drawerKeysFollowTheListFromItsCurrentRow()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 4, {400, 300});
        QVERIFY(window);
        QQuickItem *menu = findItem(window->contentItem(), QStringLiteral("menuButton"));
        QVERIFY(menu);
        menu->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        auto *drawer = window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        QTRY_VERIFY(drawer->property("opened").toBool());
        QQuickItem *popupContent = drawer->property("contentItem").value<QQuickItem *>();

        const auto focusedRow = [window] {
            QQuickItem *row = window->activeFocusItem();
            return row && row->objectName() == QLatin1String("drawerRow")
                       ? row->parentItem()->property("index").toInt()
                       : -1;
        };
        QTRY_COMPARE(focusedRow(), 4);
        const QList<std::pair<Qt::Key, int>> moves{
            {Qt::Key_Down, 5}, {Qt::Key_Up, 4},     {Qt::Key_End, int(tuts().size()) - 1},
            {Qt::Key_Home, 0}, {Qt::Key_Up, 0},     {Qt::Key_Tab, 1},
            {Qt::Key_Tab, 2},  {Qt::Key_Backtab, 1}};
        for (const auto &[key, row] : moves) {
            QTest::keyClick(window, key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_COMPARE(focusedRow(), row);
            QQuickItem *focused = window->activeFocusItem();
            const QRectF shown = popupContent->mapRectToScene(
                QRectF(0, 0, popupContent->width(), popupContent->height()));
            QTRY_VERIFY(shown.contains(
                focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()))));
        }
        // The way out: Escape closes it and gives the focus back to the menu button.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QVERIFY(menu->hasActiveFocus());
    }
};

QTEST_MAIN(TestTutorialPage)
#include "test_tutorial_page.moc"
