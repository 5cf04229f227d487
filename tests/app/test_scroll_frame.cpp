#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include "qml_errors.h"
#include "scroll_with_mouse_wheel.h"

class TestScrollFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void boundsTheTargetInTheWheelsDirection_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("target");

        QTest::newRow("step down inside") << 500.0 << 2000.0 << 100.0 << 1500.0;
        QTest::newRow("step down held at the end") << 1900.0 << 2000.0 << 100.0 << 2000.0;
        QTest::newRow("step up held at the top") << 300.0 << 2000.0 << -53.0 << 0.0;
        QTest::newRow("step up at the top") << 0.0 << 2000.0 << -100.0 << 0.0;
        QTest::newRow("content fits, step down") << 0.0 << 0.0 << 100.0 << 0.0;
        QTest::newRow("content fits, step up") << 0.0 << 0.0 << -100.0 << 0.0;
        QTest::newRow("horizontal only") << 700.0 << 2000.0 << 0.0 << 700.0;
        QTest::newRow("negative zero is a step up") << 700.0 << 2000.0 << -0.0 << 700.0;
        // Only the bound of its own direction applies to a step.
        QTest::newRow("step up past the end is not held at the end")
            << 3000.0 << 2000.0 << -10.0 << 2900.0;
    }

    void boundsTheTargetInTheWheelsDirection()
    {
        QFETCH(double, offset);
        QFETCH(double, maxExtent);
        QFETCH(double, dy);
        QFETCH(double, target);
        QCOMPARE(ScrollwithMouseWheel::wheelTarget(offset, maxExtent, dy), target);
    }

    void quickSuccessionStartsFromTheOffsetReached()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nFlickable { width: 100; height: 100; contentHeight: 5100 }", QUrl());
        std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(flickable, qPrintable(component.errorString()));

        ScrollwithMouseWheel wheel;
        wheel.setController(flickable.get());
        QVariantAnimation *animation = wheel.animation();

        wheel.scrollBy(100);
        QCOMPARE(animation->duration(), 100);
        QCOMPARE(animation->endValue().toDouble(), 1000.0);
        animation->setCurrentTime(40); // virtual time: 40 ms into the first step
        const double reached = flickable->property("contentY").toDouble();
        QVERIFY(reached > 0 && reached < 1000);

        wheel.scrollBy(100);
        QCOMPARE(animation->startValue().toDouble(), reached);
        QCOMPARE(animation->endValue().toDouble(), reached + 1000);
        animation->setCurrentTime(100);
        QCOMPARE(flickable->property("contentY").toDouble(), reached + 1000);
    }

    void followsTheEaseCurve()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nFlickable { width: 100; height: 100; contentHeight: 5100 }", QUrl());
        std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem *>(component.create()));
        ScrollwithMouseWheel wheel;
        wheel.setController(flickable.get());
        wheel.scrollBy(100);
        // The cubic Bézier (0.25, 0.1, 0.25, 1.0) is at about 80 % of the way at half time.
        wheel.animation()->setCurrentTime(50);
        QVERIFY(qAbs(flickable->property("contentY").toDouble() - 802.0) < 5);
    }

    // Margins above and below the content scroll with it: steps reach the top of the top
    // margin and the bottom of the bottom margin, in and back out.
    void marginsScrollWithTheContent()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nFlickable { width: 100; height: 100; contentHeight: 500;"
                          " topMargin: 10; bottomMargin: 20; contentY: -10 }",
                          QUrl());
        std::unique_ptr<QQuickItem> flickable(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(flickable, qPrintable(component.errorString()));
        ScrollwithMouseWheel wheel;
        wheel.setController(flickable.get());

        wheel.scrollBy(-10); // already at the top of the margin
        QCOMPARE(wheel.animation()->endValue().toDouble(), 0.0);
        wheel.animation()->setCurrentTime(100);
        QCOMPARE(flickable->property("contentY").toDouble(), -10.0);

        wheel.scrollBy(100); // down past the end: held at the end of the bottom margin
        QCOMPARE(wheel.animation()->endValue().toDouble(), 430.0);
        wheel.animation()->setCurrentTime(100);
        QCOMPARE(flickable->property("contentY").toDouble(), 420.0);

        wheel.scrollBy(-100); // and back to the top of the top margin
        wheel.animation()->setCurrentTime(100);
        QCOMPARE(flickable->property("contentY").toDouble(), -10.0);
    }

    void withoutScrollableTheEventIsDropped()
    {
        ScrollwithMouseWheel wheel;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("no scrollable attached")));
        wheel.scrollBy(100);
        QCOMPARE(wheel.animation()->state(), QAbstractAnimation::Stopped);
    }
};

QTEST_MAIN(TestScrollFrame)
#include "test_scroll_frame.moc"
