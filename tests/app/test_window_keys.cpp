#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "asset_image_provider.h"
#include "catalogue_fixture.h"
#include "item_search.h"
#include "navigation_stack.h"
#include "qml_errors.h"
#include "text_zoom.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

// The window's keys as a reader meets them: a click on the document's text, a dialog over
// the page or a return to the home page leaves every window shortcut working and the keys
// with something that uses them.
class TestWindowKeys : public QObject
{
    Q_OBJECT

private:
    CatalogueFixture m_fixture;
    std::unique_ptr<NavigationStack> m_stack;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_view = nullptr;

    QQuickItem *currentPage() const
    {
        return m_view->property("currentItem").value<QQuickItem *>();
    }

    QString focusDescription() const
    {
        const QQuickItem *focused = m_window->activeFocusItem();
        if (!focused)
            return QStringLiteral("nothing");
        return QStringLiteral("%1 '%2', marked %3")
            .arg(QLatin1String(focused->metaObject()->className()), focused->objectName(),
                 focused->property("visualFocus").toString());
    }

    TextZoom *textZoom() const
    {
        return m_engine->singletonInstance<TextZoom *>(qmlTypeId("Tesserine", 1, 0, "TextZoom"));
    }

    // The first tutorial's page, shown and settled, with its text built.
    QQuickItem *openTutorial()
    {
        m_stack->openTutorial(QStringLiteral("assets/t/a/t.md"), QStringLiteral("A"));
        QQuickItem *text = nullptr;
        if (!QTest::qWaitFor([&] {
                return !m_view->property("busy").toBool() &&
                       (text = findItem(currentPage(), QStringLiteral("markdownText")));
            }))
            return nullptr;
        return text;
    }

    void clickOn(QQuickItem *item, QPointF at = {8, 8})
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }

    bool aboutShown() const
    {
        QObject *dialog = m_window->findChild<QObject *>(QStringLiteral("aboutDialog"));
        return dialog && dialog->property("visible").toBool();
    }

    // Whether the dialog whose content item has this name is on screen.
    bool dialogShown(const char *contentName) const
    {
        return findItem(m_window->contentItem(), QLatin1String(contentName)) != nullptr;
    }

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
            document.write("# Tutorial\n\nA line of text with [a link](https://example.com).\n");
            // The home page shows each tutorial's cover.
            QImage cover(16, 9, QImage::Format_RGB32);
            cover.fill(Qt::gray);
            QVERIFY(cover.save(
                m_fixture.dir->filePath(QStringLiteral("assets/t/%1/cover.jpg").arg(name))));
        }
        QDir(m_fixture.dir->path()).mkpath(QStringLiteral("assets/images"));
        QVERIFY(QFile::copy(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/images/app_icon.ico"),
                            m_fixture.dir->filePath(QStringLiteral("assets/images/app_icon.ico"))));
        AssetBundle::setInstance(m_fixture.bundle.get());
        m_stack.reset(new NavigationStack(nullptr));
        NavigationStack::setInstance(m_stack.get());
        m_engine.reset(new QQmlApplicationEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_view = findItemsOfClass(m_window->contentItem(), "QQuickStackView").value(0);
        QVERIFY(m_view);
    }

    void cleanup()
    {
        m_engine.reset();
        m_window = nullptr;
        m_view = nullptr;
        NavigationStack::setInstance(nullptr);
        AssetBundle::setInstance(nullptr);
    }

    void shortcutsWorkAfterAClickAndOverDialogs_data()
    {
        QTest::addColumn<QString>("before"); // "click": on the text; "link": its copy dialog
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("effect");
        for (const char *before : {"click", "link"}) {
            const QByteArray row(before);
            QTest::newRow(row + ", F1") << before << "F1"
                                        << "shortcuts";
            QTest::newRow(row + ", Ctrl+=") << before << "Ctrl+="
                                            << "zoom 110";
            QTest::newRow(row + ", Ctrl+-") << before << "Ctrl+-"
                                            << "zoom 90";
            QTest::newRow(row + ", Ctrl+Q") << before << "Ctrl+Q"
                                            << "quit";
        }
        QTest::newRow("click, Alt+Left") << "click"
                                         << "Alt+Left"
                                         << "home";
        QTest::newRow("click, Backspace") << "click"
                                          << "Backspace"
                                          << "home";
        QTest::newRow("click, Alt+Home") << "click"
                                         << "Alt+Home"
                                         << "home";
    }

    // A click on a paragraph gave the text the focus, and the window's shortcuts no longer
    // reached the window; a modal dialog blocked them too.
    void shortcutsWorkAfterAClickAndOverDialogs()
    {
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, effect);
        QQuickItem *text = openTutorial();
        QVERIFY(text);
        clickOn(text);
        if (before == QLatin1String("link")) {
            QVERIFY(QMetaObject::invokeMethod(text, "linkActivated",
                                              Q_ARG(QString, QStringLiteral("link:0"))));
            QTRY_VERIFY(dialogShown("copyDialogContent"));
        }
        QSignalSpy quit(m_engine.get(), &QQmlEngine::quit);
        QTest::keySequence(m_window, QKeySequence(keys));
        if (effect == QLatin1String("shortcuts"))
            QTRY_VERIFY(dialogShown("shortcutsClose"));
        else if (effect.startsWith(QLatin1String("zoom")))
            QCOMPARE(textZoom()->percent(), effect.section(QLatin1Char(' '), 1).toInt());
        else if (effect == QLatin1String("quit"))
            QCOMPARE(quit.size(), 1);
        else if (effect == QLatin1String("home"))
            QTRY_COMPARE(m_view->property("depth").toInt(), 1);
    }

    // The text does not take the focus from a click, so the view copies what the mouse
    // selected itself.
    void ctrlCCopiesWhatTheMouseSelected()
    {
        QQuickItem *text = openTutorial();
        QVERIFY(text);
        QGuiApplication::clipboard()->clear();
        const QPoint from = text->mapToScene(QPointF(1, text->height() - 8)).toPoint();
        const QPoint to = text->mapToScene(QPointF(60, text->height() - 8)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_window, (from + to) / 2);
        QTest::mouseMove(m_window, to);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
        const QString selected = text->property("selectedText").toString();
        QVERIFY(!selected.isEmpty());
        QVERIFY(QStringLiteral("A line of text with a link.").startsWith(selected));
        QTest::keySequence(m_window, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
        // F1 still works with the selection made.
        QTest::keyClick(m_window, Qt::Key_F1);
        QTRY_VERIFY(dialogShown("shortcutsClose"));
    }

    // The keys lead somewhere: to the first card at the start, to the card left behind after
    // going home, marked, and back to the page when a dialog closes.
    void focusLeadsSomewhere()
    {
        QQuickItem *home = currentPage();
        QTRY_VERIFY(m_window->activeFocusItem() &&
                    m_window->activeFocusItem()->objectName() == QLatin1String("tutorialCard"));
        QQuickItem *first = m_window->activeFocusItem();
        QVERIFY(!first->property("visualFocus").toBool()); // unmarked until the keys move
        QTest::keyClick(m_window, Qt::Key_Right);
        // The key moves the focus to the next card, marked; on a loaded machine the focus
        // can pass through the grid on its way there.
        const auto focusedCard = [this] {
            QQuickItem *focused = m_window->activeFocusItem();
            return focused && focused->objectName() == QLatin1String("tutorialCard") &&
                           focused->property("visualFocus").toBool()
                       ? focused
                       : nullptr;
        };
        QTRY_VERIFY2(focusedCard() && focusedCard() != first,
                     qPrintable(QStringLiteral("the focus is on %1").arg(focusDescription())));
        QQuickItem *second = focusedCard();
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_view->property("depth").toInt(), 2);
        QTRY_VERIFY(!m_view->property("busy").toBool());
        QTRY_VERIFY(findItem(currentPage(), QStringLiteral("markdownText")));

        // The About dialog gives the keys back to the page it was opened from.
        QObject *page = currentPage();
        QVERIFY(QMetaObject::invokeMethod(page, "aboutRequested"));
        QTRY_VERIFY(aboutShown());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!aboutShown());
        QTRY_VERIFY(m_window->activeFocusItem() &&
                    currentPage()->isAncestorOf(m_window->activeFocusItem()));

        QTest::keySequence(m_window, QKeySequence(QStringLiteral("Alt+Home")));
        QTRY_COMPARE(m_view->property("depth").toInt(), 1);
        QTRY_VERIFY(!m_view->property("busy").toBool());
        QCOMPARE(currentPage(), home);
        QTRY_COMPARE(m_window->activeFocusItem(), second);
        QVERIFY(second->property("visualFocus").toBool());
    }
};

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
