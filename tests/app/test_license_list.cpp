#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "license_list.h"

namespace
{

void write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The rows of the licence page from a folder of packed copyright files.
class TestLicenseList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsFollowTheIndex()
    {
        QTemporaryDir dir;
        const QByteArray machineReadable = "Format: x\n\nFiles: *\nLicense: ISC\n Text é.\n";
        const QByteArray plain = "Copyright 2001 A.\nLicense: GPL-2\n";
        write(dir, QStringLiteral("index.txt"),
              "giflib|library, linked|libgif7.txt\n"
              "a line of the wrong shape\n"
              "Old|old-pkg|old.txt\n"
              "Gone|gone-pkg|gone.txt\n");
        write(dir, QStringLiteral("libgif7.txt"), machineReadable);
        write(dir, QStringLiteral("old.txt"), plain);

        LicenseList list;
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.load(dir.path());

        QCOMPARE(list.rowCount(), 3);
        const auto at = [&list](int row, LicenseList::Role role) {
            return list.data(list.index(row), role);
        };
        QCOMPARE(at(0, LicenseList::NameRole).toString(), QStringLiteral("giflib"));
        QCOMPARE(at(0, LicenseList::OriginRole).toString(), QStringLiteral("library, linked"));
        QCOMPARE(at(0, LicenseList::TextRole).toString(), QString::fromUtf8(machineReadable));
        QCOMPARE(at(0, LicenseList::LicenseNamesRole).toStringList(), QStringList{"ISC"});

        QCOMPARE(at(1, LicenseList::TextRole).toString(), QString::fromUtf8(plain));
        QCOMPARE(at(1, LicenseList::LicenseNamesRole).toStringList(), QStringList{});

        QCOMPARE(at(2, LicenseList::NameRole).toString(), QStringLiteral("Gone"));
        QCOMPARE(at(2, LicenseList::TextRole).toString(), QStringLiteral("(licence text missing)"));
    }
};

QTEST_GUILESS_MAIN(TestLicenseList)
#include "test_license_list.moc"
