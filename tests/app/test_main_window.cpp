#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "asset_image_provider.h"
#include "catalogue_fixture.h"
#include "item_search.h"
#include "navigation_stack.h"
#include "qml_errors.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

// The main window's StackView shows what the navigation stack holds: every push, pop and
// return to the home page on the stack is one on the view, in the same order.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    static QString documentOf(const QString &title)
    {
        return QStringLiteral("assets/t/%1/t.md").arg(title.toLower());
    }

    // One step on the navigation stack: "open A" (the tutorial titled A), "pop" or "home".
    void apply(const QString &step)
    {
        if (step == QLatin1String("pop")) {
            m_stack->pop();
        } else if (step == QLatin1String("home")) {
            m_stack->popToHome();
        } else {
            const QString title = step.section(QLatin1Char(' '), 1);
            m_stack->openTutorial(documentOf(title), title);
        }
    }

    QQuickItem *currentItem() const
    {
        return m_view->property("currentItem").value<QQuickItem *>();
    }

    // The page the view shows: "/" for the home page, else the tutorial page's title.
    QString currentPage() const
    {
        QQuickItem *page = currentItem();
        if (!page)
            return QStringLiteral("none");
        if (page->objectName() == QLatin1String("/"))
            return page->objectName();
        return page->property("title").toString();
    }

    CatalogueFixture m_fixture;
    std::unique_ptr<NavigationStack> m_stack;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickItem *m_view = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
    }

    void init()
    {
        failOnWarnings();
        m_fixture.reset(R"([{"content":"assets/t/a","title":"A"},
                            {"content":"assets/t/b","title":"B"}])");
        for (const char *name : {"a", "b"}) {
            QDir(m_fixture.dir->path()).mkpath(QStringLiteral("assets/t/%1").arg(name));
            QFile document(m_fixture.dir->filePath(QStringLiteral("assets/t/%1/t.md").arg(name)));
            QVERIFY(document.open(QIODevice::WriteOnly));
            document.write("# Tutorial\n\nA line of text.\n");
        }
        // The About dialog, built with the window, shows the application's icon.
        QDir(m_fixture.dir->path()).mkpath(QStringLiteral("assets/images"));
        QVERIFY(QFile::copy(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/images/app_icon.ico"),
                            m_fixture.dir->filePath(QStringLiteral("assets/images/app_icon.ico"))));
        AssetBundle::setInstance(m_fixture.bundle.get());
        // A new stack and a new engine per test: the engine's Navigation is the stack in
        // place when the engine first asks for it.
        m_stack.reset(new NavigationStack(nullptr));
        NavigationStack::setInstance(m_stack.get());
        m_engine.reset(new QQmlApplicationEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        m_view = findItemsOfClass(window->contentItem(), "QQuickStackView").value(0);
        QVERIFY(m_view);
    }

    void cleanup()
    {
        m_engine.reset();
        m_view = nullptr;
        NavigationStack::setInstance(nullptr);
        AssetBundle::setInstance(nullptr);
    }

    void viewFollowsTheNavigationStack_data()
    {
        QTest::addColumn<QStringList>("steps");
        // After each step: the view's depth and the page it shows.
        QTest::addColumn<QList<int>>("depths");
        QTest::addColumn<QStringList>("pages");

        QTest::newRow("open a tutorial")
            << QStringList{"open A"} << QList<int>{2} << QStringList{"A"};
        QTest::newRow("open another from it, then back")
            << QStringList{"open A", "open B", "pop"} << QList<int>{2, 3, 2}
            << QStringList{"A", "B", "A"};
        QTest::newRow("the same tutorial twice is two pages")
            << QStringList{"open A", "open A", "pop", "pop"} << QList<int>{2, 3, 2, 1}
            << QStringList{"A", "A", "A", "/"};
        QTest::newRow("back on the home page does nothing")
            << QStringList{"pop"} << QList<int>{1} << QStringList{"/"};
        QTest::newRow("home from three pages up")
            << QStringList{"open A", "open B", "open A", "home"} << QList<int>{2, 3, 4, 1}
            << QStringList{"A", "B", "A", "/"};
        QTest::newRow("home on the home page does nothing")
            << QStringList{"home"} << QList<int>{1} << QStringList{"/"};
        QTest::newRow("home, then a tutorial again")
            << QStringList{"open B", "home", "open A"} << QList<int>{2, 1, 2}
            << QStringList{"B", "/", "A"};
        QTest::newRow("back one page at a time, past the home page")
            << QStringList{"open A", "open B", "pop", "pop", "pop"} << QList<int>{2, 3, 2, 1, 1}
            << QStringList{"A", "B", "A", "/", "/"};
    }

    void viewFollowsTheNavigationStack()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, depths);
        QFETCH(QStringList, pages);

        // A page the view goes back to is the very page it showed before, not a new one.
        QHash<int, QQuickItem *> shownAtDepth{{1, currentItem()}};
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const int depthBefore = m_view->property("depth").toInt();
            apply(steps.at(i));
            const QByteArray where =
                QStringLiteral("after step %1, \"%2\"").arg(i + 1).arg(steps.at(i)).toUtf8();
            const int depth = m_view->property("depth").toInt();
            QVERIFY2(depth == depths.at(i), where + ": depth " + QByteArray::number(depth) +
                                                ", expected " + QByteArray::number(depths.at(i)));
            QVERIFY2(currentPage() == pages.at(i), where + ": page " + currentPage().toUtf8() +
                                                       ", expected " + pages.at(i).toUtf8());
            if (pages.at(i) != QLatin1String("/"))
                QCOMPARE(currentItem()->property("markdownPath").toString(),
                         documentOf(pages.at(i)));
            if (depth <= depthBefore)
                QVERIFY2(currentItem() == shownAtDepth.value(depth), where + ": a new page");
            shownAtDepth.insert(depth, currentItem());
        }
    }

    // Nothing on the first screen renders through a layer of its own (each is an offscreen
    // pass and shaders to compile before the first frame): the round button's raised shadow
    // is a picture centred under it, the same while the button is held down.
    void firstScreenDrawsShadowsFromPictures()
    {
        auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QQuickItem *button =
            findItems(
                window->contentItem(),
                [](QQuickItem *item) {
                    return item->objectName() == QLatin1String("courseSearchButton");
                },
                false)
                .value(0);
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        auto *background = button->property("background").value<QQuickItem *>();
        QVERIFY(background);
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF surface = sceneRect(background);
        for (const bool down : {false, true, false}) {
            button->setProperty("down", down);
            const QList<QQuickItem *> shadows = findItems(background, [](QQuickItem *item) {
                return item->inherits("QQuickImageBase") &&
                       item->property("source").toUrl().path().endsWith(
                           QLatin1String("/shadows/round-button.png"));
            });
            QCOMPARE(shadows.size(), 1);
            QTRY_COMPARE(shadows.constFirst()->property("status").toInt(), 1); // Image.Ready
            QCOMPARE(sceneRect(shadows.constFirst()), surface.adjusted(-42, -42, 42, 42));
            QCOMPARE(shadows.constFirst()->property("sourceSize").toSize(),
                     sceneRect(shadows.constFirst()).size().toSize());
        }

        const QList<QQuickItem *> layered = findItems(window->contentItem(), [](QQuickItem *item) {
            return QQmlProperty::read(item, QStringLiteral("layer.enabled")).toBool();
        });
        QVERIFY2(layered.isEmpty(),
                 layered.isEmpty() ? "" : layered.constFirst()->metaObject()->className());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
