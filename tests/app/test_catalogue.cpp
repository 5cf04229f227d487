#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "asset_bundle.h"
#include "catalogue_fixture.h"
#include "message_capture.h"
#include "pending_result.h"
#include "tutorial_catalogue.h"

class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    // Runs one catalogue load over a bundle holding `bytes` as the catalogue (or no
    // catalogue at all when `bytes` is null) and waits for its end. Counts how often the
    // catalogue announced a change meanwhile in m_changes.
    PendingResult *load(const QByteArray &bytes)
    {
        m_fixture.reset(bytes);
        QSignalSpy changes(m_fixture.catalogue.get(), &TutorialCatalogue::entriesChanged);
        PendingResult *result = m_fixture.catalogue->load(m_fixture.bundle.get());
        if (!result->isFinished()) {
            QSignalSpy finished(result, &PendingResult::finished);
            finished.wait(2000);
        }
        m_changes = int(changes.count());
        return result;
    }

    CatalogueFixture m_fixture;
    int m_changes = 0;

private Q_SLOTS:
    void loadsEntriesInOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("coverPaths");
        QTest::addColumn<QStringList>("markdownPaths");
        QTest::addColumn<QStringList>("descs");

        QTest::newRow("empty list")
            << QByteArray("[]") << QStringList() << QStringList() << QStringList() << QStringList();
        QTest::newRow("extra members ignored")
            << QByteArray(R"([{"content":"assets/t/a","title":"甲","desc":"d","extra":[1,{}]}])")
            << QStringList{"甲"} << QStringList{"assets/t/a/cover.jpg"}
            << QStringList{"assets/t/a/t.md"} << QStringList{"d"};
        QTest::newRow("trailing slash kept, doubled")
            << QByteArray(R"([{"content":"assets/t/a/","title":"A","desc":""}])")
            << QStringList{"A"} << QStringList{"assets/t/a//cover.jpg"}
            << QStringList{"assets/t/a//t.md"} << QStringList{""};
        QTest::newRow("duplicate titles both kept")
            << QByteArray(
                   R"([{"content":"x","title":"Same","desc":""},{"content":"y","title":"Same","desc":""}])")
            << QStringList{"Same", "Same"} << QStringList{"x/cover.jpg", "y/cover.jpg"}
            << QStringList{"x/t.md", "y/t.md"} << QStringList{"", ""};
        QTest::newRow("missing or null title shown as folder name, null desc as none")
            << QByteArray(
                   R"([{"content":"assets/tutorials/01-lines","desc":"d"},{"content":"b/c","title":null,"desc":null}])")
            << QStringList{"01-lines", "c"}
            << QStringList{"assets/tutorials/01-lines/cover.jpg", "b/c/cover.jpg"}
            << QStringList{"assets/tutorials/01-lines/t.md", "b/c/t.md"} << QStringList{"d", ""};
    }

    void loadsEntriesInOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, coverPaths);
        QFETCH(QStringList, markdownPaths);
        QFETCH(QStringList, descs);

        QTest::ignoreMessage(QtDebugMsg, "loading assets/tutorials/tlist.json ");
        QTest::ignoreMessage(
            QtDebugMsg,
            QRegularExpression(
                QStringLiteral("^ tlist loaded, length %1, time cost:\\d+:\\d\\d:\\d\\d\\.\\d{6}$")
                    .arg(titles.size())));
        PendingResult *result = load(json);
        QCOMPARE(result->status(), PendingResult::Succeeded);
        QStringList gotTitles, gotCovers, gotMarkdown, gotDescs;
        for (const TutorialInfo &info : m_fixture.catalogue->entries()) {
            gotTitles << info.title;
            gotCovers << info.coverPath;
            gotMarkdown << info.markdownPath;
            gotDescs << info.desc;
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotCovers, coverPaths);
        QCOMPARE(gotMarkdown, markdownPaths);
        QCOMPARE(gotDescs, descs);
        QCOMPARE(m_changes, titles.isEmpty() ? 0 : 1); // announced once, when anything came
    }

    void failsWithWhatAndWhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("keptEntries");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("asset missing")
            << QByteArray() << 0 << "Unable to load asset: \"assets/tutorials/tlist.json\"";
        QTest::newRow("not UTF-8") << QByteArray("[\"\xff\xfe\"]") << 0 << "not valid UTF-8";
        QTest::newRow("not JSON") << QByteArray("[{\"content\": ") << 0 << "is not valid JSON";
        QTest::newRow("object instead of array") << QByteArray(R"({"content":"a"})") << 0
                                                 << "must hold a JSON array, but holds an object";
    }

    void leavesOutWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("notice");
        const QString where = QStringLiteral("Catalogue assets/tutorials/tlist.json, ");
        const QString rest = QStringLiteral("项写得不对，没有列出；其余教程照常列出。\n");
        QTest::newRow("element not an object")
            << QByteArray(R"([{"content":"a","title":"A","desc":""}, 7])") << QStringList{"A"}
            << "教程目录中第 2 " + rest + where +
                   "entry 2 (position 1): must be an object, but is a number.";
        QTest::newRow("content missing")
            << QByteArray(R"([{"title":"A","desc":""}])") << QStringList{}
            << "教程目录中第 1 " + rest + where +
                   "entry 1 (position 0): member \"content\" must be a string, but is missing.";
        QTest::newRow("content not a string")
            << QByteArray(R"([{"content":3,"title":"A","desc":""}])") << QStringList{}
            << "教程目录中第 1 " + rest + where +
                   "entry 1 (position 0): member \"content\" must be a string, but is a number.";
        // One wrongly typed entry used to hide every entry after it.
        QTest::newRow("second of three has a number as title")
            << QByteArray(
                   R"([{"content":"a","title":"A","desc":""},{"content":"b","title":2,"desc":""},{"content":"c","title":"C","desc":""}])")
            << QStringList{"A", "C"}
            << "教程目录中第 2 " + rest + where +
                   "entry 2 (position 1): member \"title\" must be a string, but is a number.";
        QTest::newRow("desc not a string")
            << QByteArray(R"([{"content":"a","title":"A","desc":["x"]}])") << QStringList{}
            << "教程目录中第 1 " + rest + where +
                   "entry 1 (position 0): member \"desc\" must be a string, but is an array.";
        QTest::newRow("two wrong entries around a good one")
            << QByteArray(
                   R"([null,{"content":"b","title":"B","desc":""},{"content":"c","desc":1}])")
            << QStringList{"B"}
            << "教程目录中第 1、3 " + rest + where +
                   "entry 1 (position 0): must be an object, but is null.\n" + where +
                   "entry 3 (position 2): member \"desc\" must be a string, but is a number.";
    }

    void leavesOutWhatItCannotRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, titles);
        QFETCH(QString, notice);
        QStringList messages;
        PendingResult *result = nullptr;
        {
            MessageCapture capture;
            result = load(bytes);
            messages = capture.messages();
        }
        QCOMPARE(result->status(), PendingResult::Succeeded);
        QCOMPARE(messages.filter(QStringLiteral("tlist loaded")).size(), 1);
        QStringList got;
        for (const TutorialInfo &info : m_fixture.catalogue->entries())
            got << info.title;
        QCOMPARE(got, titles);
        QCOMPARE(m_fixture.catalogue->faultNotice(), notice);
        QCOMPARE(m_changes, titles.isEmpty() ? 0 : 1);
    }

    void failsWithWhatAndWhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, keptEntries);
        QFETCH(QString, errorPart);

        QStringList messages;
        PendingResult *result = nullptr;
        {
            MessageCapture capture;
            result = load(bytes);
            messages = capture.messages();
        }
        QCOMPARE(messages.value(0), QStringLiteral("loading assets/tutorials/tlist.json "));
        QVERIFY(messages.filter(QStringLiteral("tlist loaded")).isEmpty());
        QCOMPARE(result->status(), PendingResult::Failed);
        QVERIFY2(result->errorText().contains(errorPart), qPrintable(result->errorText()));
        QVERIFY(result->errorText().startsWith(
            QStringLiteral("教程目录无法读取，所以没有列出教程。\n")));
        QCOMPARE(m_fixture.catalogue->entries().size(), keptEntries);
        QCOMPARE(m_changes, keptEntries > 0 ? 1 : 0);
    }

    void loadIsAsynchronous()
    {
        m_fixture.reset(R"([{"content":"a","title":"A","desc":""}])");
        QTest::ignoreMessage(QtDebugMsg, "loading assets/tutorials/tlist.json ");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ tlist loaded")));
        PendingResult *result = m_fixture.catalogue->load(m_fixture.bundle.get());
        QCOMPARE(result->status(), PendingResult::Pending);
        QVERIFY(m_fixture.catalogue->entries().isEmpty());
        QTRY_COMPARE(result->status(), PendingResult::Succeeded);
        QCOMPARE(m_fixture.catalogue->entries().size(), 1);
    }

    // Every home page asks for the catalogue; it is read once, and a failed read is tried
    // again.
    void loadsOncePerRun()
    {
        QTest::ignoreMessage(QtDebugMsg, "loading assets/tutorials/tlist.json ");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ tlist loaded")));
        PendingResult *first = load(R"([{"content":"a","title":"A","desc":""}])");
        QCOMPARE(first->status(), PendingResult::Succeeded);
        QSignalSpy changes(m_fixture.catalogue.get(), &TutorialCatalogue::entriesChanged);
        QCOMPARE(m_fixture.catalogue->load(m_fixture.bundle.get()), first);
        QTest::qWait(10);
        QCOMPARE(m_fixture.catalogue->entries().size(), 1);
        QCOMPARE(changes.count(), 0);

        QTest::ignoreMessage(QtDebugMsg, "loading assets/tutorials/tlist.json ");
        PendingResult *failed = load(QByteArray());
        QCOMPARE(failed->status(), PendingResult::Failed);
        QTest::ignoreMessage(QtDebugMsg, "loading assets/tutorials/tlist.json ");
        PendingResult *again = m_fixture.catalogue->load(m_fixture.bundle.get());
        QVERIFY(again != failed);
        QTRY_COMPARE(again->status(), PendingResult::Failed);
    }

    void formatsElapsedTime_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00:00.000000";
        QTest::newRow("15 ms") << qint64(15000) << "0:00:00.015000";
        QTest::newRow("hours minutes seconds micros") << qint64(3723000001) << "1:02:03.000001";
        QTest::newRow("more than ten hours") << qint64(36000000000) << "10:00:00.000000";
    }

    void formatsElapsedTime()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(catalogue::formatElapsed(micros), text);
    }

    void assetPathsStayInsideTheBundle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain") << "assets/tutorials/tlist.json" << true;
        QTest::newRow("dot segments inside") << "assets/x/../tutorials/./tlist.json" << true;
        QTest::newRow("parent of root") << "assets/../../etc/passwd" << false;
        QTest::newRow("leading parent") << "../x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("scheme") << "file:/etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }

    void assetPathsStayInsideTheBundle()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        AssetBundle bundle(QStringLiteral("/bundle"));
        const QString located = bundle.locate(path);
        QCOMPARE(!located.isEmpty(), inside);
        if (inside)
            QVERIFY(located.startsWith(QLatin1String("/bundle/")));
        if (!inside) {
            const LoadResult<QByteArray> read = bundle.read(path);
            QVERIFY(!read.ok());
            QVERIFY(read.errorText().startsWith(QLatin1String("Unable to load asset")));
        }
    }

    void documentKeepsWhatIsUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");  // the document as shown, after any note
        QTest::addColumn<QString>("where"); // "": no note
        const QString bad(QChar(0xfffd));
        QTest::newRow("well-formed, with a replacement character of its own")
            << QByteArray("# 标题\n\n\xef\xbf\xbd ok\n") << "# 标题\n\n" + bad + " ok\n"
            << QString();
        // One byte used to cost the reader the whole tutorial.
        QTest::newRow("one stray byte on line 3") << QByteArray("# T\n\nab\xff"
                                                                "cd\n")
                                                  << "# T\n\nab" + bad + "cd\n"
                                                  << "第 3 行|byte 0xff at line 3, column 3.";
        QTest::newRow("a character cut short at the end")
            << QByteArray("中\xe6\x96") << "中" + bad + bad
            << "第 1 行|byte 0xe6 at line 1, column 2.";
        QTest::newRow("a surrogate written as UTF-8")
            << QByteArray("x\n\xed\xa0\x80y") << "x\n" + bad + bad + bad + "y"
            << "第 2 行|byte 0xed at line 2, column 1.";
    }

    void documentKeepsWhatIsUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, where);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("t.md")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const LoadResult<QString> read = AssetBundle::readDocumentIn(dir.path(), "t.md");
        QVERIFY(read.ok());
        if (where.isEmpty()) {
            QCOMPARE(read.value(), text);
            return;
        }
        const QString shown = read.value();
        QVERIFY2(shown.endsWith(QStringLiteral(".\n\n") + text), qPrintable(shown));
        const QString note = shown.chopped(text.size());
        QVERIFY(note.startsWith(QStringLiteral("> Error: 这篇教程的") + where.section('|', 0, 0)));
        QVERIFY2(note.contains(QStringLiteral("Asset \"t.md\" is not valid UTF-8 text: ") +
                               where.section('|', 1)),
                 qPrintable(note));
    }

    void textReadsAreCachedPerPath()
    {
        AssetBundle bundle(QStringLiteral("/nonexistent"));
        PendingResult *first = bundle.loadText(QStringLiteral("a.md"));
        QCOMPARE(bundle.loadText(QStringLiteral("a.md")), first);
        QVERIFY(bundle.loadText(QStringLiteral("b.md")) != first);
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
