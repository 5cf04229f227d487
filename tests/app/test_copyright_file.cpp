#include <QTest>

#include "copyright_file.h"

// Licence names read from Debian copyright files, machine-readable or not.
class TestCopyrightFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void licenseNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");

        const QString header = QStringLiteral(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: sample\n\n");

        QTest::newRow("one licence") << header + "Files: *\nCopyright: 2020 A\nLicense: MIT\n"
                                     << QStringList{"MIT"};
        QTest::newRow("several licences in order of first appearance")
            << header + "Files: *\nCopyright: Q\nLicense: LGPL-3 or GPL-2\n\n"
                        "Files: doc/*\nCopyright: Q\nLicense: GFDL-NIV-1.3\n\n"
                        "Files: src/3rdparty/*\nCopyright: B\nLicense: BSD-3-clause\n\n"
                        "License: LGPL-3\n Text of the LGPL.\n\n"
                        "License: GFDL-NIV-1.3\n Text of the GFDL.\n"
            << QStringList{"LGPL-3 or GPL-2", "GFDL-NIV-1.3", "BSD-3-clause", "LGPL-3"};
        QTest::newRow("a name repeated") << header + "Files: a/*\nLicense: MIT\n\n"
                                                     "Files: b/*\nLicense: ISC\n\n"
                                                     "Files: c/*\nLicense: MIT\n"
                                         << QStringList{"MIT", "ISC"};
        QTest::newRow("licence text continues the field")
            << header + "Files: *\nLicense: Expat\n Permission is hereby granted.\n .\n"
                        " License: Not-A-Field\n\tStill the text.\n"
            << QStringList{"Expat"};
        QTest::newRow("licence in the header, field names in any case")
            << QStringLiteral("format: https://example.org/copyright-format/1.0/\n"
                              "LICENSE: GPL-2+\n\nfiles: *\nlicense:   GPL-2+ or MIT  \n")
            << QStringList{"GPL-2+", "GPL-2+ or MIT"};
        QTest::newRow("Windows line ends") << QStringLiteral("\r\nFormat: x\r\n\r\nFiles: *\r\n"
                                                             "License: Zlib\r\n Text.\r\n")
                                           << QStringList{"Zlib"};
        QTest::newRow("licence field without a name")
            << header + "Files: *\nLicense:\n Some text.\n"
            << QStringList{};
    }

    void licenseNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        const LoadResult<QStringList> read = copyright::licenseNames(text);
        QVERIFY2(read.ok(), qPrintable(read.errorText()));
        QCOMPARE(read.value(), names);
    }

    // Without a "Format:" field in the first paragraph, "License:" lines are free text.
    void otherFilesGiveNoNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not machine-readable")
            << QStringLiteral("This package was debianized by A on Mon, 1 Jan 2001.\n\n"
                              "License: GPL-2\n\nFormat: late\n");
        QTest::newRow("empty file") << QString();
    }

    void otherFilesGiveNoNames()
    {
        QFETCH(QString, text);
        const LoadResult<QStringList> read = copyright::licenseNames(text);
        QVERIFY(!read.ok());
        QVERIFY2(read.errorText().startsWith(QLatin1String("Not a machine-readable")),
                 qPrintable(read.errorText()));
    }
};

QTEST_GUILESS_MAIN(TestCopyrightFile)
#include "test_copyright_file.moc"
