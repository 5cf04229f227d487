#include "cmark_document.h"
#include "link_router.h"
#include "link_text.h"
#include "markdown_renderer.h"
#include "markdown_with_scrollbar_state.h"
#include "navigation_stack.h"
#include "tutorial_catalogue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace
{

// The first link node of a one-paragraph document.
cmark_node *firstLink(cmark_node *root)
{
    for (const CmarkStep &step : CmarkWalk(root)) {
        if (cmark_node_get_type(step.node) == CMARK_NODE_LINK)
            return step.node;
    }
    return nullptr;
}

} // namespace

class TestLinkHandling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void extractTextFromElement_data();
    void extractTextFromElement();
    void linkWithoutTextIsLeftOut();
    void relatedLink_data();
    void relatedLink();
    void otherAddressesOpenTheCopyDialog_data();
    void otherAddressesOpenTheCopyDialog();
    void copyPutsTheAddressOnTheClipboard();
    void cancelLeavesTheClipboardAlone();
    void clickOnRenderedLinkReportsItsValues();

private:
    NavigationStack m_navigation{nullptr};
    TutorialCatalogue m_catalogue{{
        {QStringLiteral("a/cover.jpg"), QStringLiteral("First"), QStringLiteral("a/t.md")},
        {QStringLiteral("b/cover.jpg"), QStringLiteral("Second"), QStringLiteral("b/t.md")},
        {QStringLiteral("c/cover.jpg"), QStringLiteral("Third"), QStringLiteral("c/t.md")},
    }};
};

void TestLinkHandling::initTestCase()
{
    TutorialCatalogue::setInstance(&m_catalogue);
}

void TestLinkHandling::extractTextFromElement_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "[hello](u)"
                           << "hello";
    QTest::newRow("bold word") << "[a **bold** word](u)"
                               << "a bold word";
    QTest::newRow("nested emphasis") << "[***x** y*](u)"
                                     << "x y";
    QTest::newRow("inline code") << "[run `make -j2` now](u)"
                                 << "run make -j2 now";
    QTest::newRow("picture gives its alt") << "[see ![the *box*](b.png)](u)"
                                           << "see the box";
    QTest::newRow("picture without alt") << "[![](b.png)](u)"
                                         << "";
    QTest::newRow("soft break") << "[two\nlines](u)"
                                << "two lines";
}

void TestLinkHandling::extractTextFromElement()
{
    QFETCH(QString, markdown);
    QFETCH(QString, text);
    const CmarkDocument document(markdown.toUtf8());
    const std::optional<QString> extracted = ::extractTextFromElement(firstLink(document.root()));
    QVERIFY(extracted.has_value());
    QCOMPARE(*extracted, text);
}

void TestLinkHandling::linkWithoutTextIsLeftOut()
{
    const CmarkDocument document("[](u)");
    QVERIFY(!::extractTextFromElement(firstLink(document.root())).has_value());

    const MarkdownRendering rendering =
        renderMarkdown(QStringLiteral("before [](u) after"), createMarkdownStyleSheet({}));
    QVERIFY(rendering.links.isEmpty());
    QCOMPARE(rendering.pieces.front().text->toPlainText(), QStringLiteral("before  after"));
}

void TestLinkHandling::relatedLink_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("opened"); // 0: nothing opens

    QTest::newRow("no number") << "related:" << 0;
    QTest::newRow("zero") << "related:0" << 0;
    QTest::newRow("negative") << "related:-1" << 0;
    QTest::newRow("letters") << "related:abc" << 0;
    QTest::newRow("second piece of a split") << "related:2:x" << 2;
    QTest::newRow("plus sign") << "related:+2" << 2;
    QTest::newRow("hexadecimal") << "related:0x2" << 2;
    QTest::newRow("capital X hexadecimal") << "related:0X2" << 2;
    QTest::newRow("blanks around") << "related: 2 " << 2;
    QTest::newRow("last tutorial") << "related:3" << 3;
    QTest::newRow("one past the last") << "related:4" << 0;
    QTest::newRow("blank inside") << "related:1 2" << 0;
    QTest::newRow("bare hex prefix") << "related:0x" << 0;
    QTest::newRow("past 64 bits") << "related:18446744073709551617" << 0;
    QTest::newRow("wraps to 2 in 64 bits") << "related:18446744073709551618" << 0;
    QTest::newRow("hex past 64 bits") << "related:0x10000000000000002" << 0;
    QTest::newRow("largest 64-bit number") << "related:9223372036854775807" << 0;
    // What the fuzzer's own reading of the grammar could not take (its matcher recursed once
    // a digit): the link's reading goes through them alike.
    QTest::newRow("thousands of digits") << "related:" + QString(5000, QLatin1Char('9')) << 0;
    QTest::newRow("thousands of leading zeros")
        << "related:" + QString(5000, QLatin1Char('0')) + "2" << 2;
    QTest::newRow("thousands of hex digits") << "related:0x" + QString(5000, QLatin1Char('f')) << 0;
}

void TestLinkHandling::relatedLink()
{
    QFETCH(QString, href);
    QFETCH(int, opened);
    LinkRouter router;
    router.setNavigationStack(&m_navigation);
    m_navigation.popToHome();
    QSignalSpy pushed(&m_navigation, &NavigationStack::pushed);
    QSignalSpy dialog(&router, &LinkRouter::copyDialogChanged);

    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("click link t, ") + href + ", x"));
    if (opened > 0)
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable("open a related page " + QString::number(opened)));
    else
        QTest::ignoreMessage(QtDebugMsg, qPrintable("invalid related index: " + href));
    router.linkTapHandler(QStringLiteral("t"), href, QStringLiteral("x"));

    QCOMPARE(dialog.count(), 0);
    if (opened > 0) {
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), tuts().at(opened - 1).markdownPath);
        QCOMPARE(pushed.at(0).at(1).toString(), tuts().at(opened - 1).title);
    } else {
        QCOMPARE(pushed.count(), 0);
    }
}

void TestLinkHandling::otherAddressesOpenTheCopyDialog_data()
{
    QTest::addColumn<QString>("href");
    QTest::newRow("web address") << "https://example.com/a?b=c";
    QTest::newRow("capital R is no related link") << "Related:2";
    QTest::newRow("empty address") << "";
    QTest::newRow("script address is only shown") << "javascript:alert(1)";
}

void TestLinkHandling::otherAddressesOpenTheCopyDialog()
{
    QFETCH(QString, href);
    LinkRouter router;
    router.setNavigationStack(&m_navigation);
    QSignalSpy pushed(&m_navigation, &NavigationStack::pushed);
    QSignalSpy dialog(&router, &LinkRouter::copyDialogChanged);

    router.linkTapHandler(QStringLiteral("t"), href, QString());

    QCOMPARE(dialog.count(), 1);
    QVERIFY(router.copyDialogOpen());
    QCOMPARE(router.copyDialogHref(), href);
    QCOMPARE(pushed.count(), 0);
}

void TestLinkHandling::copyPutsTheAddressOnTheClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    LinkRouter router;
    for (const QString &href : {QStringLiteral("https://example.com/x"), QString()}) {
        router.linkTapHandler(QStringLiteral("t"), href, QString());
        router.confirmCopyDialog();
        QVERIFY(!router.copyDialogOpen());
        QCOMPARE(clipboard->text(), href);
    }
}

void TestLinkHandling::cancelLeavesTheClipboardAlone()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    LinkRouter router;
    router.linkTapHandler(QStringLiteral("t"), QStringLiteral("https://example.com"), QString());
    router.cancelCopyDialog();
    QVERIFY(!router.copyDialogOpen());
    // A second confirm after the dialog closed must not copy either.
    router.confirmCopyDialog();
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
}

void TestLinkHandling::clickOnRenderedLinkReportsItsValues()
{
    MarkdownWithScrollbarState state;
    state.links()->setNavigationStack(&m_navigation);
    QTest::ignoreMessage(QtDebugMsg, "found element next **one**, related:2, see also");
    QTest::ignoreMessage(QtDebugMsg, "found element plain, https://example.com, ");
    QSignalSpy built(&state, &MarkdownWithScrollbarState::built);
    state.setMarkdownText(QStringLiteral("[next \\*\\*one\\*\\*](related:2 \"see also\") and "
                                         "[plain](https://example.com)"));
    QVERIFY(built.wait());
    QCOMPARE(state.rendering().links.size(), 2);

    QTest::ignoreMessage(QtDebugMsg, "click link next **one**, related:2, see also");
    QTest::ignoreMessage(QtDebugMsg, "open a related page 2");
    state.activateLink(markdownLinkAnchor(0));

    QTest::ignoreMessage(QtDebugMsg, "click link plain, https://example.com, ");
    state.activateLink(markdownLinkAnchor(1));
    QCOMPARE(state.links()->copyDialogHref(), QStringLiteral("https://example.com"));
}

QTEST_MAIN(TestLinkHandling)
#include "test_link_handling.moc"
