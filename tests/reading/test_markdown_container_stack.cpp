#include "markdown_container_stack.h"

#include <QTest>

namespace
{

// Runs `script` on a fresh stack and gives what its queries found. Words that open a
// container: "list", "tight-list", "ordered-3)" (ordered, from 3, with ")"), "item",
// "open-task", "done-task", "quote" (boxed), "deep-quote" (beyond the boxes drawn) and
// "code"; "end" leaves the innermost one and tells whether a quote was boxed. Queries:
// "where" (list level and quote depth), "marker" (takes it: text@level), "hangs?", "tight?".
QString run(const QString &script)
{
    using Checkbox = MarkdownContainerStack::Checkbox;
    MarkdownContainerStack stack;
    QStringList opened;
    QStringList found;
    for (const QString &word : script.split(QLatin1Char(' '))) {
        if (word == QLatin1String("list") || word == QLatin1String("tight-list")) {
            stack.enterList(false, word == QLatin1String("tight-list"), 1, '.');
            opened << QStringLiteral("list");
        } else if (word.startsWith(QLatin1String("ordered-"))) {
            stack.enterList(true, false, word.mid(8).chopped(1).toInt(), word.back().toLatin1());
            opened << QStringLiteral("list");
        } else if (word == QLatin1String("item")) {
            stack.enterItem(Checkbox::None);
            opened << word;
        } else if (word == QLatin1String("open-task") || word == QLatin1String("done-task")) {
            stack.enterItem(word == QLatin1String("done-task") ? Checkbox::Checked
                                                               : Checkbox::Open);
            opened << QStringLiteral("item");
        } else if (word == QLatin1String("quote") || word == QLatin1String("deep-quote")) {
            stack.enterQuote(word == QLatin1String("quote"));
            opened << QStringLiteral("quote");
        } else if (word == QLatin1String("code")) {
            stack.enterCodeBox();
            opened << word;
        } else if (word == QLatin1String("end") && !opened.isEmpty()) {
            const QString kind = opened.takeLast();
            if (kind == QLatin1String("list"))
                stack.exitList();
            else if (kind == QLatin1String("item"))
                stack.exitItem();
            else if (kind == QLatin1String("code"))
                stack.exitCodeBox();
            else
                found << (stack.exitQuote() ? QStringLiteral("boxed") : QStringLiteral("unboxed"));
        } else if (word == QLatin1String("where")) {
            found << QStringLiteral("L%1 Q%2").arg(stack.listLevel()).arg(stack.quoteDepth());
        } else if (word == QLatin1String("marker")) {
            const std::optional<ListMarker> marker = stack.takeMarker();
            found << (marker ? marker->text + QLatin1Char('@') + QString::number(marker->listLevel)
                             : QStringLiteral("none"));
        } else if (word == QLatin1String("hangs?")) {
            found << (stack.markerHangsHere() ? QStringLiteral("hangs") : QStringLiteral("apart"));
        } else if (word == QLatin1String("tight?")) {
            found << (stack.inTightItem() ? QStringLiteral("tight") : QStringLiteral("loose"));
        } else {
            return QStringLiteral("cannot run \"%1\"").arg(word);
        }
    }
    return found.join(QLatin1Char(' '));
}

} // namespace

class TestMarkdownContainerStack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void script_data();
    void script();
};

void TestMarkdownContainerStack::script_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("found");

    QTest::newRow("nested lists give the outer level back")
        << "list item list item where end end where"
        << "L2 Q0 L1 Q0";
    QTest::newRow("a boxed quote starts the indentation again")
        << "list item quote where list item where end end end where"
        << "L0 Q1 L1 Q1 boxed L1 Q0";
    QTest::newRow("a quote beyond the boxes keeps the indentation")
        << "list item deep-quote list where end end where"
        << "L2 Q1 unboxed L1 Q0";
    QTest::newRow("quotes in quotes count their depth")
        << "quote quote deep-quote where end where end end where"
        << "L0 Q3 unboxed L0 Q2 boxed boxed L0 Q0";
    QTest::newRow("a code box starts the indentation again")
        << "list item list item code where end where"
        << "L0 Q0 L2 Q0";
    QTest::newRow("bullets follow the level")
        << "list item marker list item marker list item marker list item marker"
        << "\u2022@1 \u25E6@2 \u25AA@3 \u2022@4";
    QTest::newRow("numbers follow the start and delimiter")
        << "ordered-3) item marker end item marker end end ordered-1. item marker"
        << "3)@1 4)@1 1.@1";
    QTest::newRow("task items have check boxes") << "list open-task marker end done-task marker"
                                                 << "\u2610@1 \u2611@1";
    QTest::newRow("a marker is taken once") << "list item marker marker"
                                            << "\u2022@1 none";
    QTest::newRow("a marker taken in a nested list keeps its item's level")
        << "list item hangs? list hangs? marker where"
        << "hangs apart \u2022@1 L2 Q0";
    QTest::newRow("only items of tight lists are tight")
        << "tight-list item tight? quote tight? end end end list item tight?"
        << "tight loose boxed loose";
}

void TestMarkdownContainerStack::script()
{
    QFETCH(QString, script);
    QFETCH(QString, found);
    QCOMPARE(run(script), found);
}

QTEST_APPLESS_MAIN(TestMarkdownContainerStack)
#include "test_markdown_container_stack.moc"
