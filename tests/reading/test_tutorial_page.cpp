#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "asset_bundle.h"
#include "fetch_gif.h"
#include "tutorial_catalogue.h"
#include "tutorial_info.h"

namespace
{

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == objectName && item->isVisible())
            return item;
        pending << item->childItems();
    }
    return nullptr;
}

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

} // namespace

// A real tutorial page of the collection in a window: the drawer's ways in and out.
class TestTutorialPage : public QObject
{
    Q_OBJECT

private:
    QQuickWindow *showPage(QQmlApplicationEngine &engine, int tutorial, QSize size)
    {
        const TutorialInfo &info = tuts().at(tutorial);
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

    std::unique_ptr<AssetBundle> m_bundle;

private Q_SLOTS:
    void initTestCase()
    {
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setDefaultBundle(m_bundle.get());
        AssetBundle *bundle = m_bundle.get();
        setGifAssetReader([bundle](const QString &path, QByteArray *bytes, QString *errorText) {
            return bundle->readBytes(path, bytes, errorText);
        });
        QByteArray catalogue;
        QString error;
        QVERIFY(
            m_bundle->readBytes(QStringLiteral("assets/tutorials/tlist.json"), &catalogue, &error));
        tuts().clear();
        qsizetype length = 0;
        QCOMPARE(catalogue::appendEntries(QString::fromUtf8(catalogue), &length), QString());
        QCOMPARE(tuts().size(), 13);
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

        if (openFirst) {
            QQuickItem *menu = findItem(window->contentItem(), QStringLiteral("menuButton"));
            QVERIFY(menu);
            QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(menu));
            QTRY_VERIFY(drawer->property("opened").toBool());
        }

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

        QTest::qWait(400); // longer than the drawer's closing animation
        QCOMPARE(drawer->property("visible").toBool(), openAfter);
        QCOMPARE(drawer->property("position").toReal(), openAfter ? 1.0 : 0.0);
    }

    void drawerShowsTheCurrentRowWhenItOpens()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow *window = showPage(engine, 12, {400, 300}); // the last tutorial
        QVERIFY(window);
        QQuickItem *menu = findItem(window->contentItem(), QStringLiteral("menuButton"));
        QVERIFY(menu);
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(menu));
        QObject *drawer = window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        QVERIFY(drawer);
        QTRY_VERIFY(drawer->property("opened").toBool());

        QQuickItem *popupContent = drawer->property("contentItem").value<QQuickItem *>();
        QVERIFY(popupContent);
        // Rows are built only near the view, so an unscrolled list has no row 13 at all.
        QQuickItem *current = nullptr;
        QList<QQuickItem *> pending{popupContent};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String("drawerRow") &&
                item->parentItem()->property("isCurrent").toBool())
                current = item;
            pending << item->childItems();
        }
        QVERIFY(current);
        const QRectF shown = popupContent->mapRectToScene(
            QRectF(0, 0, popupContent->width(), popupContent->height()));
        const QRectF row =
            current->mapRectToScene(QRectF(0, 0, current->width(), current->height()));
        QVERIFY2(shown.contains(row), qPrintable(QStringLiteral("row at %1, drawer %2..%3")
                                                     .arg(row.top())
                                                     .arg(shown.top())
                                                     .arg(shown.bottom())));
    }
};

QTEST_MAIN(TestTutorialPage)
#include "test_tutorial_page.moc"
