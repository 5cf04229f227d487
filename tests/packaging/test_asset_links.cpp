#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The configure-time check of the asset tree: a link that leads out of it would pack a file of
// the building machine into the executable, so the build stops and names the link.
class TestAssetLinks : public QObject
{
    Q_OBJECT

    struct Check {
        int exitCode = -1;
        QString output;
    };

    static Check check(const QString &root)
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(TESSERINE_CMAKE_COMMAND),
                    {QStringLiteral("-DASSET_ROOT=") + root, QStringLiteral("-P"),
                     QStringLiteral(TESSERINE_SOURCE_DIR "/cmake/asset_links.cmake")});
        Check result;
        if (!cmake.waitForFinished(60000))
            return result;
        result.exitCode = cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1;
        result.output = QString::fromUtf8(cmake.readAll());
        return result;
    }

    // A tree of assets/ with a picture, a folder, and a file beside it that is not an asset.
    static void makeTree(const QString &base)
    {
        QDir(base).mkpath(QStringLiteral("assets/tutorials/01"));
        for (const char *name : {"assets/tutorials/01/cover.jpg", "secret.txt"}) {
            QFile file(base + QLatin1Char('/') + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }

private Q_SLOTS:
    void linksAreCheckedWhereTheyLead_data()
    {
        QTest::addColumn<QString>("link");   // under assets/
        QTest::addColumn<QString>("target"); // as written in the link
        QTest::addColumn<bool>("refused");
        QTest::newRow("a file of the system") << "tutorials/01/passwd"
                                              << "/etc/passwd" << true;
        QTest::newRow("a folder of the system") << "tutorials/etc"
                                                << "/etc" << true;
        QTest::newRow("a file beside the tree, by a relative path")
            << "tutorials/01/secret.jpg"
            << "../../../secret.txt" << true;
        QTest::newRow("a link that names nothing") << "tutorials/01/gone.jpg"
                                                   << "gone" << true;
        QTest::newRow("out and back in again") << "tutorials/01/again.jpg"
                                               << "../../../assets/tutorials/01/cover.jpg" << false;
        QTest::newRow("a picture of the tree") << "tutorials/01/same.jpg"
                                               << "cover.jpg" << false;
        QTest::newRow("a folder of the tree") << "tutorials/02"
                                              << "01" << false;
    }

    void linksAreCheckedWhereTheyLead()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        makeTree(dir.path());
        const QString assets = dir.filePath(QStringLiteral("assets"));
        QVERIFY(QFile::link(target, assets + QLatin1Char('/') + link));

        const Check result = check(assets);
        QCOMPARE(result.exitCode, refused ? 1 : 0);
        QCOMPARE(result.output.contains(link + QLatin1String(" -> ") + target), refused);
    }

    // The tree the application is built from passes.
    void theRepositorysAssetsPass()
    {
        const Check result = check(QStringLiteral(TESSERINE_SOURCE_DIR "/assets"));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }
};

QTEST_GUILESS_MAIN(TestAssetLinks)
#include "test_asset_links.moc"
