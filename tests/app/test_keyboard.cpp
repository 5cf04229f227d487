#include <QtTest>

#include "home_grid.h"
#include "scroll_with_mouse_wheel.h"
#include "text_zoom.h"

// The keyboard's arithmetic: moving between the home page's cards, scrolling a frame by
// key, bringing a focused control into view, and the document text's zoom steps.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arrowsMoveBetweenCards_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // 13 cards in 4 columns: rows 0-3, 4-7, 8-11 and 12 alone.
        QTest::newRow("right") << 5 << 13 << 4 << int(Qt::Key_Right) << 6;
        QTest::newRow("right wraps to the next row") << 3 << 13 << 4 << int(Qt::Key_Right) << 4;
        QTest::newRow("right on the last card stays") << 12 << 13 << 4 << int(Qt::Key_Right) << 12;
        QTest::newRow("left on the first card stays") << 0 << 13 << 4 << int(Qt::Key_Left) << 0;
        QTest::newRow("up") << 6 << 13 << 4 << int(Qt::Key_Up) << 2;
        QTest::newRow("up on the top row stays") << 2 << 13 << 4 << int(Qt::Key_Up) << 2;
        QTest::newRow("down") << 2 << 13 << 4 << int(Qt::Key_Down) << 6;
        QTest::newRow("down into a short last row") << 10 << 13 << 4 << int(Qt::Key_Down) << 12;
        QTest::newRow("down on the last row stays") << 12 << 13 << 4 << int(Qt::Key_Down) << 12;
        QTest::newRow("one column") << 3 << 13 << 1 << int(Qt::Key_Down) << 4;
        QTest::newRow("not an arrow") << 3 << 13 << 4 << int(Qt::Key_A) << -1;
    }
    void arrowsMoveBetweenCards()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, key);
        QFETCH(int, expected);
        QCOMPARE(HomeGrid::neighbourIndex(index, count, columns, key), expected);
    }

    void keysScrollWithinTheContent_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("expected"); // -1: the key does not scroll
        const double notch = ScrollwithMouseWheel::notchStep;
        const double page = 600 - notch; // a view 600 high, maximum extent 2000
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 500.0 << 500 + notch;
        QTest::newRow("up held at 0") << int(Qt::Key_Up) << 0 << 100.0 << 0.0;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 500.0 << 500 + page;
        QTest::newRow("page down held at the end")
            << int(Qt::Key_PageDown) << 0 << 1900.0 << 2000.0;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 1000.0 << 1000 - page;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << 500.0 << 500 + page;
        QTest::newRow("shift space")
            << int(Qt::Key_Space) << int(Qt::ShiftModifier) << 1000.0 << 1000 - page;
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 1234.0 << 0.0;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 12.0 << 2000.0;
        QTest::newRow("ctrl end is not ours")
            << int(Qt::Key_End) << int(Qt::ControlModifier) << 12.0 << -1.0;
        QTest::newRow("shift down is not ours")
            << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 12.0 << -1.0;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << 12.0 << -1.0;
    }
    void keysScrollWithinTheContent()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(double, offset);
        QFETCH(double, expected);
        const auto target = ScrollwithMouseWheel::keyTarget(key, modifiers, offset, 2000, 600);
        QCOMPARE(target.has_value(), expected >= 0);
        if (target)
            QCOMPARE(*target, expected);
    }

    void aKeyScrollsThroughTheWheelsAnimation()
    {
        QQuickItem scrollable;
        scrollable.setHeight(600);
        scrollable.setProperty("contentY", 0.0);
        scrollable.setProperty("contentHeight", 2600.0);
        ScrollwithMouseWheel wheel;
        wheel.setController(&scrollable);
        QVERIFY(wheel.scrollForKey(Qt::Key_End, Qt::NoModifier));
        QCOMPARE(wheel.animation()->state(), QAbstractAnimation::Running);
        QCOMPARE(wheel.animation()->endValue().toDouble(), 2000.0);
        QVERIFY(!wheel.scrollForKey(Qt::Key_Tab, Qt::NoModifier));
    }

    void revealsJustEnough_data()
    {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");
        // A view 600 high at offset 1000, maximum extent 3000.
        QTest::newRow("already in view") << 1100.0 << 200.0 << 1000.0;
        QTest::newRow("above") << 700.0 << 200.0 << 700.0;
        QTest::newRow("below") << 1700.0 << 200.0 << 1300.0;
        QTest::newRow("taller than the view: its top") << 1500.0 << 900.0 << 1500.0;
        QTest::newRow("past the end: held at the end") << 3500.0 << 100.0 << 3000.0;
    }
    void revealsJustEnough()
    {
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, expected);
        QCOMPARE(ScrollwithMouseWheel::revealTarget(top, height, 1000, 3000, 600), expected);
    }

    void textZoomStepsWithinItsLimits()
    {
        TextZoom zoom;
        QSignalSpy changed(&zoom, &TextZoom::percentChanged);
        QList<int> up;
        for (int i = 0; i < 7; ++i) {
            zoom.zoomIn();
            up << zoom.percent();
        }
        QCOMPARE(up, (QList<int>{110, 125, 150, 175, 200, 200, 200}));
        QCOMPARE(changed.size(), 5);
        zoom.reset();
        for (int i = 0; i < 5; ++i)
            zoom.zoomOut();
        QCOMPARE(zoom.percent(), 70);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
