#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "accessibility_walk.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "contrast.h"
#include "fetch_gif.h"
#include "item_search.h"
#include "navigation_stack.h"
#include "qml_errors.h"
#include "tutorial_catalogue.h"
#include "tutorial_info.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

namespace
{

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QColor colorOf(QQuickItem *item)
{
    return item ? item->property("color").value<QColor>() : QColor();
}

// The colour of the first link in the text item's document; invalid when it has none.
QColor linkColorIn(QQuickItem *textEdit)
{
    auto *document = textEdit->property("textDocument").value<QQuickTextDocument *>();
    if (!document)
        return {};
    for (QTextBlock block = document->textDocument()->begin(); block.isValid();
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isAnchor())
                return format.foreground().color();
        }
    }
    return {};
}

} // namespace

// The main window as a screen reader meets it, with the real collection: every control a
// reader can reach has a name (never an icon font's character) and a role, on the home
// page, on a tutorial page with its GIF cards, in the drawer and in the About dialog; and
// the blue text reaches 4.5 : 1 against what is behind it.
class TestAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<GifAssetSource> m_gifAssets;
    std::unique_ptr<TutorialCatalogue> m_catalogue;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QList<AccessibleElement> elements() const { return accessibility::elementsOf(m_window); }

    // Opens the first tutorial from its card and waits for its GIF cards to be decoded.
    void openFirstTutorial()
    {
        QTRY_VERIFY(!tuts().isEmpty());
        NavigationStack::instance()->openTutorial(tuts().constFirst().markdownPath,
                                                  tuts().constFirst().title);
        // Until the page has slid in, presses land on the page beneath.
        QQuickItem *stack = findItemsOfClass(m_window->contentItem(), "QQuickStackView").value(0);
        QVERIFY(stack);
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTRY_VERIFY(
            !findItemsOfClass(m_window->contentItem(), "QQuickItem", "currentFrameBox").isEmpty());
        // The text keeps to a reading measure, so the first card that plays lies a screen down.
        QQuickItem *frame = findItem(m_window->contentItem(), QStringLiteral("documentFrame"));
        QVERIFY(frame);
        // Until the document has settled, the view may go back to where it was.
        const auto cardInView = [&] {
            if (frame->property("contentY").toReal() < frame->height() / 2)
                frame->setProperty("contentY", frame->height());
            return accessibility::find(elements(), QAccessible::Slider,
                                       QStringLiteral("起始帧: 1"));
        };
        QTRY_VERIFY(cardInView());
    }

    QQuickItem *titleBarLabel(const QString &text) const
    {
        return findItem(m_window->contentItem(), [&](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString() == text;
        });
    }

    // The title bar's text against the bar: the label's colour on the header's background.
    void checkTitleBarContrast(const QString &title)
    {
        QQuickItem *label = titleBarLabel(title);
        QVERIFY(label);
        QQuickItem *bar = label->parentItem();
        while (bar && !bar->inherits("QQuickToolBar"))
            bar = bar->parentItem();
        QVERIFY(bar);
        const QColor background = colorOf(bar->property("background").value<QQuickItem *>());
        const double ratio = contrast::ratio(colorOf(label), background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("title bar %1 : 1").arg(ratio)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
        AssetBundle *bundle = m_bundle.get();
        m_gifAssets.reset(
            new GifAssetSource([bundle](const QString &path) { return bundle->read(path); }));
        GifAssetSource::setInstance(m_gifAssets.get());
    }

    void init()
    {
        failOnWarnings();
        // Each test loads the catalogue into a catalogue of its own.
        TutorialCatalogue::setInstance(nullptr);
        m_catalogue.reset(new TutorialCatalogue);
        TutorialCatalogue::setInstance(m_catalogue.get());
        m_engine.reset(new QQmlApplicationEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanup()
    {
        m_engine.reset();
        m_window = nullptr;
        NavigationStack::instance()->popToHome();
    }

    void cleanupTestCase()
    {
        GifAssetSource::setInstance(nullptr);
        TutorialCatalogue::setInstance(nullptr);
        AssetBundle::setInstance(nullptr);
    }

    void homePageNamesEveryControl()
    {
        QTRY_VERIFY(!tuts().isEmpty());
        QTRY_VERIFY(accessibility::find(elements(), QAccessible::Button,
                                        QStringLiteral("1. ") + tuts().constFirst().title));
        const QList<AccessibleElement> found = elements();
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));

        const AccessibleElement *card = accessibility::find(
            found, QAccessible::Button, QStringLiteral("1. ") + tuts().constFirst().title);
        QCOMPARE(card->description, tuts().constFirst().desc);
        QVERIFY(!card->description.isEmpty());
        QVERIFY(accessibility::find(found, QAccessible::Button, QStringLiteral("关于")));
        checkTitleBarContrast(QStringLiteral("Tesserine"));
    }

    void tutorialPageNamesEveryControl()
    {
        openFirstTutorial();
        if (QTest::currentTestFailed())
            return;
        const QList<AccessibleElement> found = elements();
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
        for (const char *button :
             {"返回", "教程列表", "首页", "关于", "播放", "暂停", "循环", "上一帧", "下一帧"}) {
            QVERIFY2(accessibility::find(found, QAccessible::Button, QString::fromUtf8(button)),
                     button);
        }
        QVERIFY(
            accessibility::find(found, QAccessible::ComboBox, QStringLiteral("播放速度: 正常")));
        QVERIFY(accessibility::find(found, QAccessible::Slider, QStringLiteral("起始帧: 1")));
        // The picture is named by the document's words for it, and says where it is.
        const QRegularExpression animation(QStringLiteral("^(第 \\d+|播放中)，共 \\d+ 帧$"));
        const bool named = std::any_of(found.cbegin(), found.cend(), [&](const auto &element) {
            return element.role == QAccessible::Animation && !element.name.isEmpty() &&
                   element.name != QLatin1String("动画") &&
                   animation.match(element.description).hasMatch();
        });
        QVERIFY(named);
        checkTitleBarContrast(tuts().constFirst().title);
    }

    void linksStandOutFromThePage()
    {
        openFirstTutorial();
        if (QTest::currentTestFailed())
            return;
        // Only the pieces near the view are built: read down the document to the first link.
        QQuickItem *frame = nullptr;
        QTRY_VERIFY((frame = findItem(m_window->contentItem(), QStringLiteral("documentFrame"))));
        QColor link;
        while (!link.isValid()) {
            for (QQuickItem *text : findItemsOfClass(m_window->contentItem(), "QQuickTextEdit",
                                                     QStringLiteral("markdownText"), false)) {
                if ((link = linkColorIn(text)).isValid())
                    break;
            }
            if (link.isValid() || frame->property("atYEnd").toBool())
                break;
            frame->setProperty("contentY", frame->property("contentY").toReal() + frame->height());
            QTest::qWait(20);
        }
        QVERIFY(link.isValid());
        QQuickItem *page = findItem(m_window->contentItem(), [](QQuickItem *item) {
            return item->inherits("QQuickPage") && item->isVisible() &&
                   item->objectName() != QLatin1String("/");
        });
        QVERIFY(page);
        const QColor background = colorOf(page->property("background").value<QQuickItem *>());
        const double ratio = contrast::ratio(link, background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("links %1 : 1").arg(ratio)));
    }

    void drawerNamesItsRowsAndMarksTheCurrentOne()
    {
        openFirstTutorial();
        if (QTest::currentTestFailed())
            return;
        QQuickItem *menu = findItem(m_window->contentItem(), QStringLiteral("menuButton"));
        QVERIFY(menu);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(menu));
        auto *drawer = m_window->findChild<QObject *>(QStringLiteral("tutorialDrawer"));
        QVERIFY(drawer);
        QTRY_VERIFY(drawer->property("opened").toBool());

        const QList<AccessibleElement> found = elements();
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
        const AccessibleElement *current = accessibility::find(
            found, QAccessible::ListItem, QStringLiteral("1. ") + tuts().constFirst().title);
        QVERIFY(current);
        QCOMPARE(current->description, QStringLiteral("当前教程"));

        // The current row's blue label on the drawer.
        QQuickItem *label = findItem(m_window->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("drawerRowLabel") &&
                   item->property("font").value<QFont>().italic();
        });
        QVERIFY(label);
        auto *drawerItem =
            qobject_cast<QQuickItem *>(drawer->property("background").value<QObject *>());
        QVERIFY(drawerItem);
        const double ratio = contrast::ratio(colorOf(label), colorOf(drawerItem));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("current row %1 : 1").arg(ratio)));

        // The way out: Escape closes the drawer and the page is as named as before.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QVERIFY2(accessibility::faultsOf(elements()).isEmpty(),
                 qPrintable(accessibility::faultsOf(elements()).join(QLatin1Char('\n'))));
    }

    void aboutDialogAndLicencePageNameTheirButtons()
    {
        QQuickItem *about = nullptr;
        QTRY_VERIFY((about = findItem(m_window->contentItem(), [](QQuickItem *item) {
                         return item->inherits("QQuickAbstractButton") &&
                                item->property("tip").toString() == QStringLiteral("关于");
                     })));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(about));
        auto *dialog = m_window->findChild<QObject *>(QStringLiteral("aboutDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QList<AccessibleElement> found = elements();
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
        QVERIFY(accessibility::find(found, QAccessible::Button, QStringLiteral("VIEW LICENSES")));
        QVERIFY(accessibility::find(found, QAccessible::Button, QStringLiteral("CLOSE")));

        QMetaObject::invokeMethod(dialog, "viewLicensesRequested");
        auto *licences = m_window->findChild<QObject *>(QStringLiteral("licensePage"));
        QTRY_VERIFY(licences->property("opened").toBool());
        found = elements();
        QVERIFY2(accessibility::faultsOf(found).isEmpty(),
                 qPrintable(accessibility::faultsOf(found).join(QLatin1Char('\n'))));
        QVERIFY(accessibility::find(found, QAccessible::Button, QStringLiteral("Back")));
        QVERIFY(accessibility::find(found, QAccessible::ListItem, QStringLiteral("Alpha Library")));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
