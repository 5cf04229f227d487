#include "markdown_with_scrollbar_state.h"

#include "item_search.h"
#include "qml_errors.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

// The view as the tutorial page shows it: every piece built, text pieces filled, a click on
// a link reaching the link handling and the copy dialog's copy action.
class TestMarkdownViewQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnQmlErrors(); }
    void buildsTheWholeDocument();
};

void TestMarkdownViewQml::buildsTheWholeDocument()
{
    // A missing picture leaves an empty place; the image reports it in its standard way.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open.*none.png")));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Tesserine
        ApplicationWindow {
            width: 800; height: 600; visible: true
            MarkdownWithScrollbar {
                anchors.fill: parent
                markdownText: "# Title\n\nSee [the site](https://example.com/x).\n\n" +
                              "![pic](assets/none.png)\n\n---\n\nAfter *all*."
            }
        })");
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().front());
    QVERIFY(window);

    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 4); // text, picture, rule, text

    QList<QQuickItem *> texts;
    QTRY_COMPARE(
        (texts = findItemsOfClass(window->contentItem(), "QQuickTextEdit", {}, false)).size(), 2);
    auto plainText = [](QQuickItem *edit) {
        return edit->property("textDocument")
            .value<QQuickTextDocument *>()
            ->textDocument()
            ->toPlainText();
    };
    QCOMPARE(plainText(texts[0]), QStringLiteral("Title\nSee the site."));
    QCOMPARE(plainText(texts[1]), QStringLiteral("After all."));
    QVERIFY(texts[0]->width() > 0);

    QVERIFY(QMetaObject::invokeMethod(texts[0], "linkActivated",
                                      Q_ARG(QString, QStringLiteral("link:0"))));
    QVERIFY(state->links()->copyDialogOpen());
    QCOMPARE(state->links()->copyDialogHref(), QStringLiteral("https://example.com/x"));
    auto *copyButton = window->findChild<QObject *>(QStringLiteral("copyDialogCopy"));
    QVERIFY(copyButton);
    QVERIFY(QMetaObject::invokeMethod(copyButton, "clicked"));
    QVERIFY(!state->links()->copyDialogOpen());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/x"));

    // Escape closes the dialog, the way back that needs no mouse.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(QMetaObject::invokeMethod(texts[0], "linkActivated",
                                      Q_ARG(QString, QStringLiteral("link:0"))));
    QVERIFY(state->links()->copyDialogOpen());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!state->links()->copyDialogOpen());
}

QTEST_MAIN(TestMarkdownViewQml)
#include "test_markdown_view_qml.moc"
