#include "heap_trim.h"
#include "qml_errors.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// A trim asked for runs once, after the window's next frame, however often it was asked for
// before that frame; frames with none asked for trim nothing.
class TestHeapTrim : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void trimsOnceAfterTheNextFrame();
    void followsTheWindowsFrames();
};

void TestHeapTrim::trimsOnceAfterTheNextFrame()
{
    HeapTrim trim;
    int trims = 0;
    trim.setTrim([&trims] { ++trims; });

    trim.frameShown();
    QCOMPARE(trims, 0);

    QSignalSpy pending(&trim, &HeapTrim::pendingChanged);
    trim.afterNextFrame();
    trim.afterNextFrame();
    QVERIFY(trim.isPending());
    QCOMPARE(trims, 0);
    trim.frameShown();
    QCOMPARE(trims, 1);
    QVERIFY(!trim.isPending());
    QCOMPARE(pending.count(), 2);

    trim.frameShown();
    QCOMPARE(trims, 1);
}

void TestHeapTrim::followsTheWindowsFrames()
{
    int trims = 0;
    QQuickWindow window;
    auto trim = std::make_unique<HeapTrim>();
    trim->setTrim([&trims] { ++trims; });
    trim->setWindow(&window);
    trim->afterNextFrame();
    // The window reports its frame from the render thread; the trim follows on its own.
    QMetaObject::invokeMethod(&window, "frameSwapped", Qt::DirectConnection);
    QCOMPARE(trims, 0);
    QTRY_COMPARE(trims, 1);

    // Away from the window, its frames trim nothing.
    trim->setWindow(nullptr);
    trim->afterNextFrame();
    QMetaObject::invokeMethod(&window, "frameSwapped", Qt::DirectConnection);
    QTest::qWait(0);
    QCOMPARE(trims, 1);
    QVERIFY(trim->isPending());
}

QTEST_MAIN(TestHeapTrim)
#include "test_heap_trim.moc"
