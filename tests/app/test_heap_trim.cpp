#include "heap_trim.h"
#include "qml_errors.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

// A trim asked for runs once, after the window's next frame, however often it was asked for
// before that frame; frames with none asked for trim nothing. It runs off the window's thread,
// which goes on drawing meanwhile.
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
    std::atomic<int> trims = 0;
    std::atomic<QThread *> trimmedOn = nullptr;
    trim.setTrim([&trims, &trimmedOn] {
        trimmedOn = QThread::currentThread();
        ++trims;
    });
    const auto settled = [] { QThreadPool::globalInstance()->waitForDone(); };

    trim.frameShown();
    settled();
    QCOMPARE(trims.load(), 0);

    QSignalSpy pending(&trim, &HeapTrim::pendingChanged);
    trim.afterNextFrame();
    trim.afterNextFrame();
    QVERIFY(trim.isPending());
    QCOMPARE(trims.load(), 0);
    trim.frameShown();
    QVERIFY(!trim.isPending());
    QCOMPARE(pending.count(), 2);
    settled();
    QCOMPARE(trims.load(), 1);
    QVERIFY(trimmedOn.load() && trimmedOn.load() != QThread::currentThread());

    trim.frameShown();
    settled();
    QCOMPARE(trims.load(), 1);
}

void TestHeapTrim::followsTheWindowsFrames()
{
    std::atomic<int> trims = 0;
    QQuickWindow window;
    auto trim = std::make_unique<HeapTrim>();
    trim->setTrim([&trims] { ++trims; });
    trim->setWindow(&window);
    trim->afterNextFrame();
    // The window reports its frame from the render thread; the trim follows on its own.
    QMetaObject::invokeMethod(&window, "frameSwapped", Qt::DirectConnection);
    QCOMPARE(trims.load(), 0);
    QTRY_COMPARE(trims.load(), 1);

    // Away from the window, its frames trim nothing.
    trim->setWindow(nullptr);
    trim->afterNextFrame();
    QMetaObject::invokeMethod(&window, "frameSwapped", Qt::DirectConnection);
    QTest::qWait(0);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(trims.load(), 1);
    QVERIFY(trim->isPending());
}

QTEST_MAIN(TestHeapTrim)
#include "test_heap_trim.moc"
