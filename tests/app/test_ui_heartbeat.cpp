#include "ui_heartbeat.h"

#include <QTest>

// The probe of the UI thread reports the longest gap between its ticks and the gaps a reader
// would notice; a report starts counting afresh.
class TestUiHeartbeat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsTheLongestGapAndTheStalls();
};

void TestUiHeartbeat::reportsTheLongestGapAndTheStalls()
{
    UiHeartbeat probe;
    for (const qint64 now : {1000, 1010, 1020, 1121, 1131, 1231, 1240, 1490})
        probe.tick(now);
    QCOMPARE(probe.longestGapMs(), 250);
    QCOMPARE(probe.stallCount(), 2); // 101 and 250; exactly 100 is no stall
    QVERIFY(probe.report().startsWith(
        QStringLiteral("heartbeat: longest gap 250 ms, 2 gaps over 100 ms, in 0.5 s")));

    probe.reset();
    QCOMPARE(probe.longestGapMs(), 0);
    QCOMPARE(probe.stallCount(), 0);
}

QTEST_GUILESS_MAIN(TestUiHeartbeat)
#include "test_ui_heartbeat.moc"
