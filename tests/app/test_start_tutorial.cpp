#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "catalogue_fixture.h"
#include "my_app_state.h"
#include "navigation_stack.h"
#include "pending_result.h"
#include "qml_errors.h"
#include "start_tutorial.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

// "tesserine N": the main window opens on tutorial N once its catalogue has loaded, or the
// number is refused when the catalogue has no such tutorial.
class TestStartTutorial : public QObject
{
    Q_OBJECT

    CatalogueFixture m_fixture;
    std::unique_ptr<QQmlApplicationEngine> m_engine;

    static constexpr char kThreeTutorials[] =
        R"([{"content":"assets/t/a","title":"Alpha","desc":""},
            {"content":"assets/t/b","title":"Beta","desc":""},
            {"content":"assets/t/c","title":"Gamma","desc":""}])";

    // The main window over a catalogue holding `catalogue`.
    QQuickWindow *showMainWindow(const QByteArray &catalogue)
    {
        m_fixture.reset(catalogue);
        // The home page shows each tutorial's cover.
        for (const char *tutorial : {"a", "b", "c"}) {
            const QString folder = QStringLiteral("assets/t/") + QLatin1String(tutorial);
            QDir(m_fixture.dir->path()).mkpath(folder);
            QImage cover(16, 9, QImage::Format_RGB32);
            cover.fill(Qt::gray);
            cover.save(m_fixture.dir->filePath(folder + QStringLiteral("/cover.jpg")));
        }
        AssetBundle::setInstance(m_fixture.bundle.get());
        m_engine.reset(new QQmlApplicationEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
        return m_engine->rootObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
    }
    void init() { failOnWarnings(); }
    void cleanup()
    {
        m_engine.reset();
        NavigationStack::instance()->popToHome();
        AssetBundle::setInstance(nullptr);
    }

    void opensTheTutorialOnceTheCatalogueIsIn_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::newRow("first") << 1 << "Alpha";
        QTest::newRow("last") << 3 << "Gamma";
    }

    void opensTheTutorialOnceTheCatalogueIsIn()
    {
        QFETCH(int, number);
        QFETCH(QString, title);
        QQuickWindow *window = showMainWindow(kThreeTutorials);
        QVERIFY(window);
        StartTutorial start(number);
        QSignalSpy opened(&start, &StartTutorial::opened);
        QSignalSpy failed(&start, &StartTutorial::failed);
        QVERIFY(start.followHomePage(window));

        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(NavigationStack::instance()->depth(), 2);
        QCOMPARE(NavigationStack::instance()->pages().constLast().title, title);
        QCOMPARE(window->title(), title + QStringLiteral(" — Tesserine"));

        // The home page is still below, one step back.
        NavigationStack::instance()->pop();
        QTRY_COMPARE(window->title(), QStringLiteral("Tesserine"));
    }

    void refusesANumberTheCatalogueLacks_data()
    {
        QTest::addColumn<QByteArray>("catalogue");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("one past the end")
            << QByteArray(kThreeTutorials) << 4
            << "There is no tutorial 4: the tutorials are numbered 1 to 3.";
        QTest::newRow("empty catalogue")
            << QByteArray("[]") << 1 << "There is no tutorial 1: the catalogue is empty.";
    }

    void refusesANumberTheCatalogueLacks()
    {
        QFETCH(QByteArray, catalogue);
        QFETCH(int, number);
        QFETCH(QString, message);
        QQuickWindow *window = showMainWindow(catalogue);
        QVERIFY(window);
        StartTutorial start(number);
        QSignalSpy opened(&start, &StartTutorial::opened);
        QSignalSpy failed(&start, &StartTutorial::failed);
        QVERIFY(start.followHomePage(window));

        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), message);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(NavigationStack::instance()->depth(), 1);
        QCOMPARE(window->title(), QStringLiteral("Tesserine"));
    }

    // The home page shows why the catalogue is missing; the number cannot be judged.
    void leavesAFailedCatalogueToTheHomePage()
    {
        QQuickWindow *window = showMainWindow(QByteArray());
        QVERIFY(window);
        auto *homeState = window->findChild<MyAppState *>();
        QVERIFY(homeState);
        StartTutorial start(2);
        QSignalSpy opened(&start, &StartTutorial::opened);
        QSignalSpy failed(&start, &StartTutorial::failed);
        QVERIFY(start.followHomePage(window));

        QTRY_COMPARE(homeState->loadFuture()->status(), PendingResult::Failed);
        QCoreApplication::processEvents();
        QCOMPARE(opened.size(), 0);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(NavigationStack::instance()->depth(), 1);
    }

    void needsAHomePage()
    {
        QObject lonely;
        StartTutorial start(1);
        QVERIFY(!start.followHomePage(&lonely));
        QVERIFY(!start.followHomePage(nullptr));
    }
};

QTEST_MAIN(TestStartTutorial)
#include "test_start_tutorial.moc"
