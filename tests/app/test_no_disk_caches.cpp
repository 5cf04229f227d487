#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "no_disk_caches.h"

using Settings = QList<no_disk_caches::Setting>;

// What the application tells the libraries under it so that they write nothing to disk and
// start no bus of their own.
class TestNoDiskCaches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void environmentKeepsLibrariesOffTheDisk_data()
    {
        QTest::addColumn<QString>("busAddress");
        QTest::addColumn<QString>("runtimeDir"); // "<temp>" for a folder made by the test
        QTest::addColumn<bool>("busInRuntimeDir");
        QTest::addColumn<QString>("pointedAt"); // the bus named for the library; empty: none
        const QString noBus = QString();
        QTest::newRow("no session bus, no runtime folder named")
            << noBus << QString() << false << "unix:path=/run/user/4000000/bus";
        QTest::newRow("no session bus, none in the runtime folder")
            << noBus << "<temp>" << false << "unix:path=<temp>/bus";
        QTest::newRow("a bus where the desktop puts it") << noBus << "<temp>" << true << QString();
        QTest::newRow("a session bus named")
            << "unix:path=/tmp/elsewhere" << QString() << false << QString();
    }

    void environmentKeepsLibrariesOffTheDisk()
    {
        QFETCH(QString, busAddress);
        QFETCH(QString, runtimeDir);
        QFETCH(bool, busInRuntimeDir);
        QFETCH(QString, pointedAt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        runtimeDir.replace(QLatin1String("<temp>"), dir.path());
        pointedAt.replace(QLatin1String("<temp>"), dir.path());
        if (busInRuntimeDir) {
            QFile bus(dir.filePath(QStringLiteral("bus")));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment current;
        current.insert(QStringLiteral("HOME"), dir.path());
        if (!busAddress.isEmpty())
            current.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        if (!runtimeDir.isEmpty())
            current.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);

        Settings expected{{"MESA_SHADER_CACHE_DISABLE", "true"}};
        if (!pointedAt.isEmpty())
            expected.append({"DBUS_SESSION_BUS_ADDRESS", pointedAt.toUtf8()});
        const Settings settings = no_disk_caches::environmentFor(current, 4000000);
        QCOMPARE(settings.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(settings[i].name, expected[i].name);
            QCOMPARE(settings[i].value, expected[i].value);
        }
    }
};

QTEST_GUILESS_MAIN(TestNoDiskCaches)
#include "test_no_disk_caches.moc"
