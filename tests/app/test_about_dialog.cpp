#include <QAccessible>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "item_search.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

namespace
{

QQuickItem *findButton(QQuickItem *root, const char *property, const QString &value)
{
    return findItem(root, [&](QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") &&
               item->property(property).toString() == value;
    });
}

bool isInside(QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

// The About dialog and the licence page it leads to, driven by mouse and keys as a reader
// drives them: each takes the keyboard while shown, and closing it leads one step back.
class TestAboutDialog : public QObject
{
    Q_OBJECT

private:
    void click(QQuickItem *item)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // About button, then "VIEW LICENSES": the way a reader reaches the licence page.
    void openLicencePage()
    {
        QQuickItem *aboutButton = findButton(m_homePage, "tip", QStringLiteral("关于"));
        QVERIFY(aboutButton);
        click(aboutButton);
        QTRY_VERIFY(about()->property("opened").toBool());
        QVERIFY(about()->property("activeFocus").toBool());

        QQuickItem *viewLicences =
            findButton(m_window->contentItem(), "text", QStringLiteral("VIEW LICENSES"));
        QVERIFY(viewLicences);
        click(viewLicences);
        QTRY_VERIFY(licences()->property("opened").toBool());
        QVERIFY(licences()->property("activeFocus").toBool());
    }

    // The licence page, as above, and its first row; null when either is missing.
    QQuickItem *openLicencePageAtFirstRow()
    {
        openLicencePage();
        if (QTest::currentTestFailed())
            return nullptr;
        return findButton(m_window->contentItem(), "text", QStringLiteral("Alpha Library"));
    }

    QQuickItem *licenceText()
    {
        return findItem(m_window->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("licenseText");
        });
    }

    std::unique_ptr<AssetBundle> m_bundle;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    // The overlays, built when first opened.
    QObject *about() const { return m_window->findChild<QObject *>(QStringLiteral("aboutDialog")); }
    QObject *licences() const
    {
        return m_window->findChild<QObject *>(QStringLiteral("licensePage"));
    }
    QQuickItem *m_homePage = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
    }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_engine.reset(new QQmlApplicationEngine);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Tesserine/app/Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_homePage = m_window->findChild<QQuickItem *>(QStringLiteral("/"));
        QVERIFY(m_homePage);
        QVERIFY(!about() && !licences()); // nothing of them slows the start
    }

    void cleanup()
    {
        m_engine.reset();
        m_window = nullptr;
    }

    void cleanupTestCase() { AssetBundle::setInstance(nullptr); }

    void eachOverlayClosesOnItsOwn_data()
    {
        QTest::addColumn<bool>("closeLicencesByEscape");
        QTest::addColumn<bool>("closeAboutByEscape");
        QTest::newRow("escape twice") << true << true;
        QTest::newRow("back arrow, then close button") << false << false;
    }

    void eachOverlayClosesOnItsOwn()
    {
        QFETCH(bool, closeLicencesByEscape);
        QFETCH(bool, closeAboutByEscape);

        openLicencePage();
        if (QTest::currentTestFailed())
            return;

        if (closeLicencesByEscape) {
            QTest::keyClick(m_window, Qt::Key_Escape);
        } else {
            QQuickItem *back = findItem(m_window->contentItem(), [](QQuickItem *item) {
                QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
                return item->inherits("QQuickAbstractButton") && face &&
                       face->text(QAccessible::Name) == QStringLiteral("Back");
            });
            QVERIFY(back);
            click(back);
        }
        QTRY_VERIFY(!licences()->property("visible").toBool());
        QVERIFY(about()->property("visible").toBool());
        QVERIFY(about()->property("activeFocus").toBool());

        if (closeAboutByEscape) {
            QTest::keyClick(m_window, Qt::Key_Escape);
        } else {
            QQuickItem *close =
                findButton(m_window->contentItem(), "text", QStringLiteral("CLOSE"));
            QVERIFY(close);
            click(close);
        }
        QTRY_VERIFY(!about()->property("visible").toBool());
        QVERIFY(isInside(m_window->activeFocusItem(), m_homePage));
    }

    void rowUnfoldsToNamesAndText()
    {
        QQuickItem *row = openLicencePageAtFirstRow();
        QVERIFY(row);
        QVERIFY(!licenceText());

        click(row);
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = licenceText()));
        QFile file(QStringLiteral(":/licenses/libalpha1.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(text->property("text").toString(), QString::fromUtf8(file.readAll()));
        QVERIFY(QFontInfo(text->property("font").value<QFont>()).fixedPitch());
        QQuickItem *names = findItem(m_window->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("licenseNames");
        });
        QVERIFY(names);
        QCOMPARE(names->property("text").toString(), QStringLiteral("MIT, ISC"));
        QVERIFY(names->mapToScene(QPointF()).y() < text->mapToScene(QPointF()).y());

        // A second click on the same place within the double-click interval is a double
        // click, which a button does not take as a click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        click(row);
        QTRY_VERIFY(!licenceText());
    }

    // On the licence page in the smallest window, keys alone: Tab reaches a row below the
    // fold and brings it into view, the key unfolds and folds it, Escape leaves the page.
    void keyboardReachesAndUnfoldsRows_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("return") << Qt::Key_Return;
        QTest::newRow("enter") << Qt::Key_Enter;
        QTest::newRow("space") << Qt::Key_Space;
    }

    void keyboardReachesAndUnfoldsRows()
    {
        QFETCH(Qt::Key, key);
        m_window->resize(400, 300);
        QTRY_COMPARE(m_homePage->width(), 400.0);
        openLicencePage();
        if (QTest::currentTestFailed())
            return;

        const auto focusedText = [this] {
            return m_window->activeFocusItem()->property("text").toString();
        };
        for (int presses = 0; presses < 10 && focusedText() != QLatin1String("Beta Font");
             ++presses)
            QTest::keyClick(m_window, Qt::Key_Tab);
        QCOMPARE(focusedText(), QStringLiteral("Beta Font"));
        QQuickItem *row = m_window->activeFocusItem();
        QVERIFY(row->property("visualFocus").toBool());
        const QRectF shown = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        QVERIFY2(shown.bottom() <= m_window->height() && shown.top() >= 48,
                 qPrintable(QStringLiteral("row at %1..%2").arg(shown.top()).arg(shown.bottom())));

        QTest::keyClick(m_window, key);
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = licenceText()));
        QVERIFY(text->property("text").toString().startsWith(QLatin1String("This font")));
        QVERIFY(!findItem(m_window->contentItem(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("licenseNames");
        })); // not machine-readable: no names

        QTest::keyClick(m_window, key);
        QTRY_VERIFY(!licenceText());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!licences()->property("visible").toBool());
        QVERIFY(about()->property("visible").toBool());
    }

    // Opened from the modal About dialog, the page still takes the wheel.
    void wheelScrollsThePageOpenedFromTheDialog()
    {
        m_window->resize(400, 300);
        QTRY_COMPARE(m_homePage->width(), 400.0);
        QQuickItem *row = openLicencePageAtFirstRow();
        QVERIFY(row);
        click(row);
        QTRY_VERIFY(licenceText());
        const double rowTop = row->mapToScene(QPointF()).y();

        const QPointF where(200, 200);
        QWheelEvent wheel(where, m_window->mapToGlobal(where), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &wheel);
        QTRY_VERIFY(row->mapToScene(QPointF()).y() < rowTop);
    }
};

QTEST_MAIN(TestAboutDialog)
#include "test_about_dialog.moc"
