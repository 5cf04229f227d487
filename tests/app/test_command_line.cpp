#include <QTest>

#include "application_info.h"
#include "command_line.h"

Q_DECLARE_METATYPE(CommandLine::Action)

// The command line as the application reads it: --help, --version and one tutorial number,
// and a clear error for anything else.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ApplicationInfo::apply(); }

    void readsWhatIsAskedFor_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<int>("tutorialNumber");
        QTest::addColumn<QString>("textPart");

        using A = CommandLine::Action;
        QTest::newRow("nothing: the home page") << QStringList{} << A::OpenWindow << 0 << "";
        QTest::newRow("a tutorial number") << QStringList{"6"} << A::OpenWindow << 6 << "";
        QTest::newRow("a number past the catalogue's end is checked later")
            << QStringList{"99"} << A::OpenWindow << 99 << "";
        QTest::newRow("--help") << QStringList{"--help"} << A::PrintHelp << 0 << "[tutorial]";
        QTest::newRow("-h") << QStringList{"-h"} << A::PrintHelp << 0 << "Usage: ";
        QTest::newRow("--help-all lists Qt's options too")
            << QStringList{"--help-all"} << A::PrintHelp << 0 << "-platform <name[:options]>";
        QTest::newRow("help wins over a bad number")
            << QStringList{"abc", "--help"} << A::PrintHelp << 0 << "Usage:";
        QTest::newRow("--version") << QStringList{"--version"} << A::PrintVersion << 0
                                   << "Tesserine " TESSERINE_PROJECT_VERSION "\n";
        QTest::newRow("-v") << QStringList{"-v"} << A::PrintVersion << 0 << "Tesserine ";
        QTest::newRow("zero") << QStringList{"0"} << A::Fail << 0
                              << "\"0\" is not a tutorial number: tutorials are numbered from 1.";
        QTest::newRow("a word") << QStringList{"lines"} << A::Fail << 0
                                << "\"lines\" is not a tutorial number";
        QTest::newRow("a fraction")
            << QStringList{"2.5"} << A::Fail << 0 << "\"2.5\" is not a tutorial number";
        QTest::newRow("a negative number reads as an option")
            << QStringList{"-3"} << A::Fail << 0 << "Unknown option '3'.";
        QTest::newRow("two numbers") << QStringList{"1", "2"} << A::Fail << 0
                                     << "Give at most one tutorial number, not 2: 1 2.";
        QTest::newRow("an unknown option")
            << QStringList{"--full-screen"} << A::Fail << 0 << "Unknown option 'full-screen'.";
    }

    void readsWhatIsAskedFor()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(int, tutorialNumber);
        QFETCH(QString, textPart);

        const CommandLine line =
            CommandLine::parse(QStringList{QStringLiteral("/usr/bin/tesserine")} + arguments);
        QCOMPARE(line.action(), action);
        QCOMPARE(line.tutorialNumber(), tutorialNumber);
        QVERIFY2(line.text().contains(textPart), qPrintable(line.text()));
        if (action == CommandLine::Action::OpenWindow)
            QVERIFY(line.text().isEmpty());
    }

    // Before the application object exists Qt's own options are still in the arguments:
    // they must neither hide --help or --version nor be taken for them, and the value of
    // one must not be judged as a tutorial number.
    void knowsWhatNeedsNoWindowAmongQtOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("noWindow");
        QTest::newRow("--version after -platform")
            << QStringList{"-platform", "offscreen", "--version"} << true;
        QTest::newRow("-h after -display") << QStringList{"-display", ":1", "-h"} << true;
        QTest::newRow("a word for a number") << QStringList{"six"} << true;
        QTest::newRow("two numbers") << QStringList{"1", "2"} << true;
        QTest::newRow("-platformtheme holds an h") << QStringList{"-platformtheme", "x"} << false;
        QTest::newRow("-reverse holds a v") << QStringList{"-reverse", "3"} << false;
        QTest::newRow("a Qt option's value is no number")
            << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("a tutorial number after a Qt option")
            << QStringList{"-display", ":1", "3"} << false;
        QTest::newRow("--help-all") << QStringList{"--help-all"} << true;
        QTest::newRow("an unknown option") << QStringList{"--full-screen"} << true;
        QTest::newRow("an unknown option after a Qt option")
            << QStringList{"-platform", "xcb", "--bogus"} << true;
        QTest::newRow("a tutorial number") << QStringList{"3"} << false;
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void knowsWhatNeedsNoWindowAmongQtOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, noWindow);
        QCOMPARE(CommandLine::needsNoWindow(QStringList{QStringLiteral("tesserine")} + arguments),
                 noWindow);
    }

    void plainHelpLeavesQtOptionsOut()
    {
        const CommandLine line =
            CommandLine::parse({QStringLiteral("tesserine"), QStringLiteral("--help")});
        QVERIFY(!line.text().contains(QStringLiteral("-platform")));
    }

    void aNumberTheCatalogueLacksIsRejectedLater()
    {
        const CommandLine line =
            CommandLine::parse({QStringLiteral("tesserine"), QStringLiteral("14")});
        const CommandLine rejected = line.rejected(QStringLiteral("There is no tutorial 14."));
        QCOMPARE(rejected.action(), CommandLine::Action::Fail);
        QCOMPARE(rejected.text(), QStringLiteral("There is no tutorial 14."));
        QCOMPARE(line.action(), CommandLine::Action::OpenWindow);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
