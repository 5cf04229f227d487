#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "asset_bundle.h"
#include "catalogue_fixture.h"
#include "item_search.h"
#include "qml_errors.h"
#include "tutorial_list_model.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

namespace
{

QList<QQuickItem *> visibleItems(QQuickItem *root, const char *className,
                                 const QString &objectName = {})
{
    return findItemsOfClass(root, className, objectName);
}

} // namespace

// The home page as a whole: placeholders while loading and after a failure, the grid of
// cards once the catalogue is in.
class TestHomePage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickItem> showHomePage(QQuickWindow *window)
    {
        // Shown first, as the application's window is: views lay out their delegates when
        // the window polishes them.
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        QQmlComponent component(m_engine.get());
        component.setData("import Tesserine\nMyApp { width: 400; height: 300 }", QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
        if (!page)
            qWarning("%s", qPrintable(component.errorString()));
        if (page)
            page->setParentItem(window->contentItem());
        return page;
    }

    void useBundle(const QByteArray &catalogue)
    {
        // A new engine per page, so that its singletons see this test's bundle.
        m_engine.reset();
        m_fixture.reset(catalogue);
        // A cover for every entry: a card asks for its cover as it is shown, and a missing
        // one is a warning, which fails a test whenever the image gets to it in time.
        const QJsonArray entries = QJsonDocument::fromJson(catalogue).array();
        for (const QJsonValue &entry : entries) {
            const QString folder = entry.toObject().value(QStringLiteral("content")).toString();
            if (folder.isEmpty())
                continue;
            QDir(m_fixture.dir->path()).mkpath(folder);
            QImage cover(16, 9, QImage::Format_RGB32);
            cover.fill(Qt::gray);
            cover.save(m_fixture.dir->filePath(folder + QStringLiteral("/cover.jpg")));
        }
        AssetBundle::setInstance(m_fixture.bundle.get());
        m_engine.reset(new QQmlEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    std::unique_ptr<QQmlEngine> m_engine;
    CatalogueFixture m_fixture;

private Q_SLOTS:
    void init() { failOnWarnings(); }
    void showsLoadingThenCards()
    {
        useBundle(R"([{"content":"assets/t/a","title":"Alpha","desc":""},
                      {"content":"assets/t/b","title":"A title far too long to fit on one line of a card","desc":""}])");
        QQuickWindow window;
        window.resize(400, 300);
        auto page = showHomePage(&window);
        QVERIFY(page);
        auto *cards = page->findChild<TutorialListModel *>();
        QVERIFY(cards);
        QAbstractItemModelTester tester(cards,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(visibleItems(page.get(), "QQuickShape").size(), 1); // the spinning indicator
        QTRY_COMPARE(visibleItems(page.get(), "QQuickAbstractButton", "tutorialCard").size(), 2);
        QCOMPARE(visibleItems(page.get(), "QQuickShape").size(), 0);

        QStringList labels;
        for (QQuickItem *label : visibleItems(page.get(), "QQuickText", "cardLabel"))
            labels << label->property("text").toString();
        labels.sort();
        QCOMPARE(labels.first(), QStringLiteral("1. Alpha"));
        QVERIFY(labels.last().startsWith(QLatin1String("2. A title far")));
        for (QQuickItem *label : visibleItems(page.get(), "QQuickText", "cardLabel"))
            QVERIFY(label->property("lineCount").toInt() <= 1);

        // A 400-wide window: a grid 384 wide, two columns of 192 × 144 cells.
        QQuickItem *grid = visibleItems(page.get(), "QQuickGridView", "homeGrid").value(0);
        QVERIFY(grid);
        QCOMPARE(grid->width(), 384.0);
        QCOMPARE(grid->property("cellWidth").toDouble(), 192.0);
        QCOMPARE(grid->property("cellHeight").toDouble(), 144.0);

        // Covers are decoded at the widest card, 250 wide, whatever the window's width.
        const QList<QQuickItem *> covers =
            findItemsOfClass(page.get(), "QQuickImage", QStringLiteral("cardCover"), false);
        QCOMPARE(covers.size(), 2);
        // Each cover, once decoded, is drawn through its clip to the card's rounded corners.
        QTRY_COMPARE(
            findItemsOfClass(page.get(), "QQuickShaderEffect", QStringLiteral("coverClip")).size(),
            2);
        const QList<QQuickItem *> clips =
            findItemsOfClass(page.get(), "QQuickShaderEffect", QStringLiteral("coverClip"));
        for (QQuickItem *clip : clips) {
            // (The offscreen platform's renderer runs no shaders: the shader is looked for.)
            for (const char *stage : {"vertexShader", "fragmentShader"}) {
                const QUrl shader = qmlContext(clip)->resolvedUrl(clip->property(stage).toUrl());
                QVERIFY2(QFile::exists(QLatin1Char(':') + shader.path()),
                         qPrintable(shader.toString()));
            }
        }
        for (const int width : {400, 1000}) {
            page->setWidth(width);
            for (QQuickItem *cover : covers) {
                QVERIFY(cover->width() <= 250.0);
                QCOMPARE(cover->property("sourceSize").toSize(), QSize(250, 141));
            }
        }
    }

    // Every card and the title bar draw their shadow from one picture each, found in the
    // resources, and nothing on the page renders through a layer of its own: a layer per
    // card is an offscreen texture and pass per card, which start-up cannot afford.
    void shadowsArePicturesNotLayers()
    {
        useBundle(R"([{"content":"assets/t/a","title":"Alpha","desc":""},
                      {"content":"assets/t/b","title":"Beta","desc":""},
                      {"content":"assets/t/c","title":"Gamma","desc":""}])");
        QQuickWindow window;
        window.resize(1280, 800);
        auto page = showHomePage(&window);
        QVERIFY(page);
        page->setSize(QSizeF(1280, 800));
        QTRY_COMPARE(visibleItems(page.get(), "QQuickAbstractButton", "tutorialCard").size(), 3);

        const auto shadowsFrom = [&page](const QString &file) {
            return findItems(page.get(), [&file](QQuickItem *item) {
                return item->inherits("QQuickImageBase") &&
                       item->property("source").toUrl().path().endsWith(file);
            });
        };
        const QList<QQuickItem *> cardShadows = shadowsFrom(QStringLiteral("/shadows/card.png"));
        const QList<QQuickItem *> barShadows =
            shadowsFrom(QStringLiteral("/shadows/title-bar.png"));
        QCOMPARE(cardShadows.size(), 3);
        QCOMPARE(barShadows.size(), 1);
        for (QQuickItem *shadow : cardShadows + barShadows)
            QTRY_COMPARE(shadow->property("status").toInt(), 1); // Image.Ready
        // The card's shadow reaches beyond the card on every side; the bar's lies below it.
        QQuickItem *card =
            visibleItems(page.get(), "QQuickAbstractButton", "tutorialCard").constFirst();
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF shadowRect = cardShadows.constFirst()->mapRectToScene(
            QRectF(0, 0, cardShadows.constFirst()->width(), cardShadows.constFirst()->height()));
        QCOMPARE(shadowRect, cardRect.adjusted(-10, -10, 10, 10));
        QCOMPARE(barShadows.constFirst()->mapToScene(QPointF(0, 0)), QPointF(0, 48));

        const QList<QQuickItem *> layered = findItems(page.get(), [](QQuickItem *item) {
            return QQmlProperty::read(item, QStringLiteral("layer.enabled")).toBool();
        });
        QVERIFY2(layered.isEmpty(),
                 layered.isEmpty() ? "" : layered.constFirst()->metaObject()->className());
    }

    void showsTheErrorWhenTheCatalogueIsMissing()
    {
        useBundle(QByteArray());
        QQuickWindow window;
        window.resize(400, 300);
        auto page = showHomePage(&window);
        QVERIFY(page);
        const auto texts = [&page] {
            QStringList all;
            for (QQuickItem *text : visibleItems(page.get(), "QQuickText"))
                all << text->property("text").toString();
            return all;
        };
        QTRY_VERIFY2(texts().contains(QStringLiteral(
                         "Error: 教程目录无法读取，所以没有列出教程。\nUnable to load asset: "
                         "\"assets/tutorials/tlist.json\".")),
                     qPrintable(texts().join(QLatin1Char('|'))));
        QCOMPARE(visibleItems(page.get(), "QQuickShape").size(), 0);
        QVERIFY(visibleItems(page.get(), "QQuickAbstractButton", "tutorialCard").isEmpty());
    }

    // A wrongly typed entry costs only itself: the others are cards, and the page names it.
    void listsTheGoodEntriesAndNamesTheWrongOne()
    {
        useBundle(R"([{"content":"assets/t/a","title":"Alpha","desc":""},
                      {"content":"assets/t/b","title":2,"desc":""},
                      {"content":"assets/t/c","title":"Gamma","desc":""}])");
        QQuickWindow window;
        window.resize(400, 300);
        auto page = showHomePage(&window);
        QVERIFY(page);
        QTRY_COMPARE(visibleItems(page.get(), "QQuickAbstractButton", "tutorialCard").size(), 2);
        QStringList labels;
        for (QQuickItem *label : visibleItems(page.get(), "QQuickText", "cardLabel"))
            labels << label->property("text").toString();
        labels.sort();
        QCOMPARE(labels, (QStringList{"1. Alpha", "2. Gamma"}));
        const QList<QQuickItem *> notices =
            visibleItems(page.get(), "QQuickText", "catalogueNotice");
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.constFirst()->property("text").toString(),
                 QStringLiteral("Error: 教程目录中第 2 项写得不对，没有列出；其余教程照常列出。\n"
                                "Catalogue assets/tutorials/tlist.json, entry 2 (position 1): "
                                "member \"title\" must be a string, but is a number."));
        // The cards begin below the notice, which wraps within the page.
        QQuickItem *grid = visibleItems(page.get(), "QQuickGridView", "homeGrid").value(0);
        QVERIFY(grid);
        const QQuickItem *notice = notices.constFirst();
        QVERIFY(grid->mapToItem(page.get(), QPointF(0, 0)).y() >=
                notice->mapToItem(page.get(), QPointF(0, notice->height())).y());
        QVERIFY(notice->width() <= page->width());
    }
};

QTEST_MAIN(TestHomePage)
#include "test_home_page.moc"
