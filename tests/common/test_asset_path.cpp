#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "asset_path.h"

// Asset paths: which ones name a file inside the bundle, and what reading them gives.
class TestAssetPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyPathsInsideTheBundleAreKept_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<QString>("cleaned");

        QTest::newRow("file at the root") << "tlist.json" << true << "tlist.json";
        QTest::newRow("nested file")
            << "assets/tutorials/01-lines/t.md" << true << "assets/tutorials/01-lines/t.md";
        QTest::newRow("leading dot segment") << "./x" << true << "x";
        QTest::newRow("parent segment that stays inside") << "a/../b" << true << "b";
        QTest::newRow("dot segments inside a longer path")
            << "assets/x/../tutorials/./tlist.json" << true << "assets/tutorials/tlist.json";
        QTest::newRow("repeated slashes") << "assets//x.gif" << true << "assets/x.gif";

        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("the root itself") << "." << false << "";
        QTest::newRow("a folder and its parent") << "a/.." << false << "";
        QTest::newRow("parent of the root") << ".." << false << "";
        QTest::newRow("leading parent") << "../x" << false << "";
        QTest::newRow("climbs above the root later") << "assets/../../etc/passwd" << false << "";
        QTest::newRow("absolute") << "/etc/passwd" << false << "";
        QTest::newRow("URL scheme") << "file:/etc/passwd" << false << "";
        QTest::newRow("drive letter") << "C:/Windows/win.ini" << false << "";
        QTest::newRow("Qt resource") << ":/assets/x.gif" << false << "";
        QTest::newRow("backslash between folders") << "assets\\x.gif" << false << "";
        QTest::newRow("leading backslash") << "\\etc\\passwd" << false << "";
        QTest::newRow("backslashes climbing") << "a\\..\\..\\x" << false << "";
    }

    void onlyPathsInsideTheBundleAreKept()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QFETCH(QString, cleaned);
        const std::optional<QString> kept = bundlePath(path);
        QCOMPARE(kept.has_value(), inside);
        if (inside)
            QCOMPARE(*kept, cleaned);
    }

    void readsOnlyFilesInsideTheBundle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes"); // null when the read fails

        QTest::newRow("file") << "a/b.txt" << QByteArray("inside");
        QTest::newRow("file through a parent segment") << "a/../a/b.txt" << QByteArray("inside");
        QTest::newRow("missing file") << "a/none.txt" << QByteArray();
        QTest::newRow("folder") << "a" << QByteArray();
        QTest::newRow("existing file outside the bundle") << "../outside.txt" << QByteArray();
    }

    void readsOnlyFilesInsideTheBundle()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bundle/a")));
        for (const auto &[name, content] :
             {std::pair{"bundle/a/b.txt", "inside"}, std::pair{"outside.txt", "outside"}}) {
            QFile file(dir.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        const LoadResult<QByteArray> read = readBundleFile(dir.filePath("bundle"), path);
        QCOMPARE(read.ok(), !bytes.isNull());
        if (read.ok()) {
            QCOMPARE(read.value(), bytes);
            QVERIFY(read.errorText().isEmpty());
        } else {
            QCOMPARE(read.errorText(), QStringLiteral("Unable to load asset: \"%1\".").arg(path));
        }
    }
};

QTEST_GUILESS_MAIN(TestAssetPath)
#include "test_asset_path.moc"
