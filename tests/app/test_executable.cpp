#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The built executable as a user runs it from a terminal: what it prints, where, and how it
// exits. The window's own behaviour is tested in-process elsewhere.
class TestExecutable : public QObject
{
    Q_OBJECT

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The environment of a terminal with no display at all, or with the headless one.
    static QProcessEnvironment environment(bool display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs the application to its end; it must end on its own.
    static Run run(const QStringList &arguments, bool display = true)
    {
        QProcess process;
        process.setProcessEnvironment(environment(display));
        process.start(QStringLiteral(TESSERINE_EXECUTABLE), arguments);
        Run result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("--version")
            << QStringList{"--version"} << "Tesserine " TESSERINE_PROJECT_VERSION "\n";
        QTest::newRow("-v after a Qt option")
            << QStringList{"-platform", "xcb", "-v"} << "Tesserine " TESSERINE_PROJECT_VERSION "\n";
        QTest::newRow("--help") << QStringList{"--help"} << "Usage: ";
        QTest::newRow("--help-all") << QStringList{"--help-all"} << "Usage: ";
    }

    // No display is reachable here: opening a window would abort the run.
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const Run result = run(arguments, false);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(output), qPrintable(result.out));
        QCOMPARE(result.err, QString());
        if (arguments.contains(QLatin1String("--help"))) {
            QVERIFY(result.out.section(QLatin1Char('\n'), 0, 0)
                        .endsWith(QLatin1String(" [options] [tutorial]")));
            QVERIFY(result.out.contains(QLatin1String("--version")));
        }
    }

    void badCommandLinesFailWithTheReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("message");
        QTest::newRow("a word") << QStringList{"six"} << true
                                << "tesserine: \"six\" is not a tutorial number: tutorials are "
                                   "numbered from 1.";
        QTest::newRow("a word, with no display")
            << QStringList{"six"} << false
            << "tesserine: \"six\" is not a tutorial number: tutorials are numbered from 1.";
        QTest::newRow("zero") << QStringList{"0"} << true
                              << "tesserine: \"0\" is not a tutorial number: tutorials are "
                                 "numbered from 1.";
        QTest::newRow("two numbers") << QStringList{"2", "3"} << true
                                     << "tesserine: Give at most one tutorial number, not 2: 2 3.";
        QTest::newRow("an unknown option")
            << QStringList{"--tutorial=3"} << true << "tesserine: Unknown option 'tutorial'.";
        QTest::newRow("an unknown option, with no display")
            << QStringList{"--full-screen"} << false << "tesserine: Unknown option 'full-screen'.";
        // Known only once the catalogue has loaded.
        QTest::newRow("past the last tutorial")
            << QStringList{"17"} << true
            << "tesserine: There is no tutorial 17: the tutorials are numbered 1 to 16.";
    }

    void badCommandLinesFailWithTheReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(QString, message);
        const Run result = run(arguments, display);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        // Qt may add its own lines about the environment; the reason is one line of its own.
        const QStringList lines = result.err.split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(message), qPrintable(result.err));
        QVERIFY(lines.contains(QLatin1String("Run with --help to see what is accepted.")));
    }

    // A number the catalogue has opens that tutorial and leaves the window open.
    void aGoodNumberOpensItsTutorial()
    {
        QProcess process;
        QProcessEnvironment env = environment(true);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tesserine.app.debug=true"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TESSERINE_EXECUTABLE), {QStringLiteral("13")});
        QVERIFY(process.waitForStarted());
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(
            (err += QString::fromUtf8(process.readAllStandardError()))
                .contains(QLatin1String("opening tutorial 13 from the command line")),
            60000);
        QCOMPARE(process.state(), QProcess::Running);
        process.terminate();
        QVERIFY(process.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestExecutable)
#include "test_executable.moc"
