#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "application_icon.h"
#include "application_info.h"
#include "navigation_stack.h"
#include "window_geometry.h"
#include "window_title.h"

// The main window as the desktop sees it: its title, its first size and place, its icon,
// and the names it gives the desktop.
class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ApplicationInfo::apply(); }
    void cleanup() { NavigationStack::instance()->popToHome(); }

    void titleFollowsThePageOnTop()
    {
        WindowTitle title;
        QSignalSpy changed(&title, &WindowTitle::textChanged);
        QCOMPARE(title.text(), QStringLiteral("Tesserine"));

        NavigationStack::instance()->openTutorial(QStringLiteral("a/t.md"), QStringLiteral("椭圆"));
        QCOMPARE(title.text(), QStringLiteral("椭圆 — Tesserine"));
        NavigationStack::instance()->openTutorial(QStringLiteral("b/t.md"), QStringLiteral("投影"));
        QCOMPARE(title.text(), QStringLiteral("投影 — Tesserine"));
        QCOMPARE(changed.size(), 2);

        NavigationStack::instance()->pop();
        QCOMPARE(title.text(), QStringLiteral("椭圆 — Tesserine"));
        NavigationStack::instance()->popToHome();
        QCOMPARE(title.text(), QStringLiteral("Tesserine"));
        QCOMPARE(changed.size(), 4);
    }

    void firstWindowFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("large screen: the preferred size, centred")
            << QRect(0, 0, 1920, 1080) << QRect(320, 140, 1280, 800);
        QTest::newRow("1366 × 768 laptop under a top panel: shorter")
            << QRect(0, 32, 1366, 736) << QRect(43, 56, 1280, 688);
        QTest::newRow("second screen on the right")
            << QRect(1920, 0, 1280, 1024) << QRect(1928, 112, 1264, 800);
        QTest::newRow("tiny screen: never below the minimum, never above the area")
            << QRect(0, 0, 320, 240) << QRect(0, 0, 400, 300);
    }

    void firstWindowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, geometry);
        QCOMPARE(window_geometry::initialGeometry(available), geometry);
    }

    // A Wayland compositor reports the whole output as available, panels and all: a window
    // sized from it would reach under them, so it opens maximized into the area only the
    // compositor knows.
    void firstWindowMaximizedWhereThePanelsAreUnknown_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("workAreaKnown");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("X11, 1280 × 800 under a panel: sized to the area")
            << QRect(0, 32, 1280, 768) << true << false;
        QTest::newRow("Wayland, 1280 × 800 output") << QRect(0, 0, 1280, 800) << false << true;
        QTest::newRow("Wayland, 1366 × 768 output") << QRect(0, 0, 1366, 768) << false << true;
        QTest::newRow("Wayland, 1920 × 1080 output: room for any panel")
            << QRect(0, 0, 1920, 1080) << false << false;
    }

    void firstWindowMaximizedWhereThePanelsAreUnknown()
    {
        QFETCH(QRect, available);
        QFETCH(bool, workAreaKnown);
        QFETCH(bool, maximized);
        QCOMPARE(window_geometry::startsMaximized(available, workAreaKnown), maximized);
    }

    void iconHasEveryThemeSize()
    {
        const QIcon icon = applicationIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int px : {16, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(px, px)), qPrintable(QString::number(px)));
            QCOMPARE(icon.pixmap(QSize(px, px)).toImage().size(), QSize(px, px));
        }
    }

    void namesTheApplicationAfterTheBuild()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tesserine"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(TESSERINE_PROJECT_VERSION));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TESSERINE_APP_ID));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
