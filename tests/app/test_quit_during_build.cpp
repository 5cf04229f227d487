#include <QProcess>
#include <QTest>

// The application ends while a worker is still building a page or decoding a GIF: the
// workers are stopped and waited for before the application object goes, so the run ends
// normally and soon, instead of aborting when a worker reaches for the fonts that went with
// the application object, or lingering until a decode is through.
class TestQuitDuringBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quittingMidBuildEndsTheRunCleanly_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("a document of lists and quotes 1000 deep") << "lists";
        QTest::newRow("a paragraph of 50 000 links") << "links";
        QTest::newRow("a GIF of 300 large frames") << "gif";
    }

    void quittingMidBuildEndsTheRunCleanly()
    {
        QFETCH(QString, job);
        QProcess probe;
        probe.start(QStringLiteral(TESSERINE_QUIT_PROBE), {job});
        QVERIFY(probe.waitForFinished(300000));
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        const QString out = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(err));
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY2(!err.contains(QLatin1String("QFontDatabase")), qPrintable(err));
        // The decode was cut short rather than waited for to its last frame.
        if (job == QLatin1String("gif"))
            QVERIFY2(!out.contains(QLatin1String("decoded 300 of 300")), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestQuitDuringBuild)
#include "test_quit_during_build.moc"
