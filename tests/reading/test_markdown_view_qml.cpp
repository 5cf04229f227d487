#include "asset_bundle.h"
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

namespace
{

const QString grip = QStringLiteral("assets/tutorials/01-lines/grip.png"); // 400 × 300

QString plainText(QQuickItem *edit)
{
    return edit->property("textDocument")
        .value<QQuickTextDocument *>()
        ->textDocument()
        ->toPlainText();
}

// The text of every text piece the view has built, hidden or not, in scene order.
QStringList builtTexts(QQuickWindow *window)
{
    QStringList texts;
    for (QQuickItem *edit : findItemsOfClass(window->contentItem(), "QQuickTextEdit", {}, false))
        texts << plainText(edit);
    return texts;
}

qsizetype builtPictures(QQuickWindow *window)
{
    return findItemsOfClass(window->contentItem(), "QQuickImage", {}, false).size();
}

} // namespace

// The view as the tutorial page shows it: the pieces near the view built, text pieces
// filled, a click on a link reaching the link handling and the copy dialog's copy action.
class TestMarkdownViewQml : public QObject
{
    Q_OBJECT

private:
    // A window of `size` showing `markdown`; the text can be changed through the window's
    // `markdown` property.
    static QQuickWindow *showView(QQmlApplicationEngine &engine, const QString &markdown,
                                  QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("markdown"), markdown},
                                     {QStringLiteral("width"), size.width()},
                                     {QStringLiteral("height"), size.height()}});
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Tesserine
            ApplicationWindow {
                id: window
                property string markdown
                visible: true
                MarkdownWithScrollbar {
                    anchors.fill: parent
                    markdownText: window.markdown
                }
            })");
        return engine.rootObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    }

    std::unique_ptr<AssetBundle> m_bundle;

private Q_SLOTS:
    void initTestCase()
    {
        m_bundle.reset(new AssetBundle(QStringLiteral(TESSERINE_SOURCE_DIR)));
        AssetBundle::setInstance(m_bundle.get());
    }
    void cleanupTestCase() { AssetBundle::setInstance(nullptr); }
    void init() { failOnQmlErrors(); }
    void buildsTheDocument();
    void placeholderShowsWhileTheTextIsBuilt();
    void piecesAreBuiltOnlyNearTheView();
    void fourThousandPicturesMakeFewViews();
    void columnIsAsWideAsTheWidestLine();
};

void TestMarkdownViewQml::buildsTheDocument()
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

// The way in (a first text) and the way back in (a new text): the placeholder until the
// text's pieces are there, then the document.
void TestMarkdownViewQml::placeholderShowsWhileTheTextIsBuilt()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, QStringLiteral("First *text*."), {800, 600});
    QVERIFY(window);
    const auto loading = [window] {
        return findItem(window->contentItem(), QStringLiteral("documentLoading")) != nullptr;
    };
    const auto shown = [window] {
        return findItem(window->contentItem(), QStringLiteral("documentFrame")) != nullptr;
    };
    // Nothing is built before the event loop turns.
    QVERIFY(loading());
    QVERIFY(!shown());
    QTRY_VERIFY(shown());
    QVERIFY(!loading());
    QCOMPARE(builtTexts(window), QStringList{QStringLiteral("First text.")});

    window->setProperty("markdown", QStringLiteral("Second."));
    QVERIFY(loading());
    QVERIFY(!shown());
    QTRY_VERIFY(shown());
    QVERIFY(!loading());
    QTRY_COMPARE(builtTexts(window), QStringList{QStringLiteral("Second.")});
}

// A long document in a small window: only the pieces near the view have items, at the top,
// at the end and back at the top again.
void TestMarkdownViewQml::piecesAreBuiltOnlyNearTheView()
{
    QString markdown;
    for (int section = 1; section <= 300; ++section)
        markdown += QStringLiteral("## Section %1\n\nSome words about section %1, long enough to "
                                   "wrap in a small window once or twice.\n\n![](%2)\n\n")
                        .arg(section)
                        .arg(grip);
    QQmlApplicationEngine engine;
    QQuickWindow *window = showView(engine, markdown, {400, 300});
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 600); // a text and a picture per section
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));

    const auto builtStarting = [window](int section) {
        const QString head = QStringLiteral("Section %1\n").arg(section);
        const QStringList texts = builtTexts(window);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString &text) { return text.startsWith(head); });
    };
    const auto fewBuilt = [window] {
        const qsizetype items = builtTexts(window).size() + builtPictures(window);
        return items > 0 && items < 30;
    };
    QTRY_VERIFY(builtStarting(1));
    QVERIFY(fewBuilt());

    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtEnd"));
    QTRY_VERIFY(builtStarting(300));
    QVERIFY(!builtStarting(1));
    QVERIFY(fewBuilt());

    QVERIFY(QMetaObject::invokeMethod(frame, "positionViewAtBeginning"));
    QTRY_VERIFY(builtStarting(1));
    QVERIFY(!builtStarting(300));
    QVERIFY(fewBuilt());
}

// The column's width comes from the state, not from a walk over every item each time one
// is added: a document of thousands of pictures opens, as wide as its pictures.
void TestMarkdownViewQml::fourThousandPicturesMakeFewViews()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window =
        showView(engine, QStringLiteral("![](%1)\n\n").arg(grip).repeated(4000), {800, 600});
    QVERIFY(window);
    auto *state = window->findChild<MarkdownWithScrollbarState *>();
    QVERIFY(state);
    QTRY_COMPARE(state->pieces()->rowCount(), 4000);
    QCOMPARE(state->naturalWidth(), 402.0);
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
    QCOMPARE(frame->property("documentWidth").toReal(), 402.0);
    QTRY_VERIFY(builtPictures(window) > 0);
    QVERIFY2(builtPictures(window) < 20, qPrintable(QString::number(builtPictures(window))));
    const QList<QQuickItem *> pictures =
        findItemsOfClass(window->contentItem(), "QQuickImage", {}, false);
    QCOMPARE(pictures.constFirst()->width(), 400.0);
}

// A document of short lines is as wide as its widest line, as the text engine measures it,
// and centred in the frame.
void TestMarkdownViewQml::columnIsAsWideAsTheWidestLine()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window =
        showView(engine, QStringLiteral("Short words.\n\n> A quote of\n> two lines\n\n- a list"),
                 {1280, 400});
    QVERIFY(window);
    QQuickItem *frame = nullptr;
    QTRY_VERIFY((frame = findItem(window->contentItem(), QStringLiteral("documentFrame"))));
    const QList<QQuickItem *> texts =
        findItemsOfClass(window->contentItem(), "QQuickTextEdit", {}, false);
    QCOMPARE(texts.size(), 1);
    QQuickItem *text = texts.constFirst();
    const qreal width = frame->property("documentWidth").toReal();
    QVERIFY(width > 0 && width < 640);
    QCOMPARE(text->width(), width);
    QCOMPARE(text->implicitWidth(), width); // what the text engine asks for unwrapped
    QCOMPARE(text->mapToItem(frame, QPointF(0, 0)).x(), (frame->width() - width) / 2);
}

QTEST_MAIN(TestMarkdownViewQml)
#include "test_markdown_view_qml.moc"
