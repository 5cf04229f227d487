#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "message_capture.h"
#include "navigation_stack.h"
#include "tutorial_catalogue.h"
#include "tutorial_list_model.h"

namespace
{

// A list over the test's catalogue that opens tutorials on `stack`, checked all along by
// Qt's model tester.
struct CheckedList {
    explicit CheckedList(NavigationStack *stack) { model.setNavigation(stack); }

    TutorialListModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private:
    // A fresh stack for each test, for the models to open tutorials on, and a catalogue
    // of three tutorials in place of the application's.
    std::unique_ptr<NavigationStack> m_stack;
    std::unique_ptr<TutorialCatalogue> m_catalogue;

private Q_SLOTS:
    void init()
    {
        m_stack.reset(new NavigationStack(nullptr));
        m_catalogue.reset(new TutorialCatalogue({{"a/cover.jpg", "First", "a/t.md"},
                                                 {"b/cover.jpg", "Second", "b/t.md"},
                                                 {"c/cover.jpg", "First", "c/t.md"}}));
        TutorialCatalogue::setInstance(m_catalogue.get());
    }
    void cleanup() { TutorialCatalogue::setInstance(nullptr); }

    void pushesOverCoveredPagesAndPops()
    {
        NavigationStack stack(nullptr);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.pages().first().routeName, QStringLiteral("/"));
        stack.openTutorial("a/t.md", "First");
        stack.openTutorial("a/t.md", "First"); // the same tutorial twice is two pages
        stack.openTutorial("b/t.md", "Second");
        QCOMPARE(stack.depth(), 4);
        QCOMPARE(stack.pages().at(1).title, QStringLiteral("First"));
        QCOMPARE(stack.pages().at(2).title, QStringLiteral("First"));

        QSignalSpy popped(&stack, &NavigationStack::popped);
        stack.pop();
        QCOMPARE(stack.depth(), 3);
        QCOMPARE(stack.pages().last().title, QStringLiteral("First"));

        stack.popToHome(); // from the third tutorial page in one press
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(popped.size(), 2);
        QCOMPARE(popped.last().first().toInt(), 2);

        stack.pop(); // the home page is never popped
        stack.popToHome();
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(popped.size(), 2);
    }

    void cardLabelsCountFromOne_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << "线条"
                               << "1. 线条";
        QTest::newRow("tenth") << 9 << "Ten"
                               << "10. Ten";
        QTest::newRow("empty title") << 2 << ""
                                     << "3. ";
    }

    void cardLabelsCountFromOne()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QCOMPARE(TutorialListModel::label(index, title), label);
    }

    void cardTapLogsAndPushes()
    {
        CheckedList list(m_stack.get());
        TutorialListModel &model = list.model;
        QTest::ignoreMessage(QtDebugMsg, "Card was tapped");
        model.openFromCard(1);
        QCOMPARE(NavigationStack::instance()->depth(), 1); // the stack it was given, only
        const auto &pages = m_stack->pages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.last().markdownPath, QStringLiteral("b/t.md"));
        QCOMPARE(pages.last().title, QStringLiteral("Second"));
    }

    // The list follows the catalogue on its own: a change resets it, and nothing else does.
    void listFollowsTheCatalogue_data()
    {
        QTest::addColumn<QByteArray>("catalogueText");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QStringList>("labels");
        const QStringList three{"1. First", "2. Second", "3. First"};
        const QStringList four = three + QStringList{"4. Fourth"};
        QTest::newRow("an entry more")
            << QByteArray(R"([{"content":"d","title":"Fourth"}])") << 1 << four;
        QTest::newRow("no entries") << QByteArray("[]") << 0 << three;
        QTest::newRow("not JSON") << QByteArray("[{") << 0 << three;
        QTest::newRow("an entry, then a fault")
            << QByteArray(R"([{"content":"d","title":"Fourth"}, 7])") << 1 << four;
    }

    void listFollowsTheCatalogue()
    {
        QFETCH(QByteArray, catalogueText);
        QFETCH(int, resets);
        QFETCH(QStringList, labels);
        CheckedList list(m_stack.get());
        TutorialListModel &model = list.model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        m_catalogue->appendEntries(QString::fromUtf8(catalogueText));
        QCOMPARE(reset.count(), resets);
        QStringList got;
        for (int row = 0; row < model.rowCount(); ++row)
            got << model.data(model.index(row), TutorialListModel::LabelRole).toString();
        QCOMPARE(got, labels);

        Q_EMIT m_catalogue->entriesChanged(); // announced again, but nothing changed
        QCOMPARE(reset.count(), resets);
    }

    void drawerMarksEveryRowWithTheCurrentTitle()
    {
        CheckedList list(m_stack.get());
        TutorialListModel &model = list.model;
        model.setCurrentTitle("First");
        QCOMPARE(model.rowCount(), 3);
        QList<bool> current;
        for (int row = 0; row < 3; ++row)
            current << model.data(model.index(row), TutorialListModel::IsCurrentRole).toBool();
        QCOMPARE(current, (QList<bool>{true, false, true}));
        QCOMPARE(model.data(model.index(0), TutorialListModel::LabelRole).toString(),
                 QStringLiteral("1. First"));
    }

    void drawerTapOnCurrentRowDoesNothing()
    {
        CheckedList list(m_stack.get());
        TutorialListModel &model = list.model;
        model.setCurrentTitle("First");
        QSignalSpy close(&model, &TutorialListModel::drawerCloseRequested);
        {
            MessageCapture capture;
            QVERIFY(!model.openFromDrawer(0));
            QVERIFY(!model.openFromDrawer(2)); // a duplicate title is current too
            QVERIFY(capture.messages().isEmpty());
        }
        QCOMPARE(close.size(), 0);
        QCOMPARE(m_stack->depth(), 1);
    }

    void drawerTapOnOtherRowClosesAndPushes()
    {
        CheckedList list(m_stack.get());
        TutorialListModel &model = list.model;
        model.setCurrentTitle("Second");
        QSignalSpy close(&model, &TutorialListModel::drawerCloseRequested);
        QTest::ignoreMessage(QtDebugMsg, "content drawer item 0 was tapped");
        QVERIFY(model.openFromDrawer(0));
        QCOMPARE(close.size(), 1);
        QCOMPARE(m_stack->depth(), 2);
        QCOMPARE(m_stack->pages().last().markdownPath, QStringLiteral("a/t.md"));
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "test_navigation.moc"
