#include "cmark_document.h"

#include <QTest>

#include <cstdlib>

namespace
{

// Blocks handed out by countingAllocator and not yet freed.
qsizetype liveBlocks = 0;

void *countedCalloc(size_t count, size_t size)
{
    void *block = std::calloc(count, size);
    liveBlocks += block != nullptr;
    return block;
}

void *countedRealloc(void *block, size_t size)
{
    void *moved = std::realloc(block, size);
    liveBlocks += moved && !block;
    return moved;
}

void countedFree(void *block)
{
    liveBlocks -= block != nullptr;
    std::free(block);
}

cmark_mem countingAllocator{countedCalloc, countedRealloc, countedFree};

// The walk as node type names, exits marked with "/".
QString stepsOf(CmarkWalk &walk, bool byNext)
{
    QStringList steps;
    auto add = [&steps](const CmarkStep &step) {
        steps << (step.entering() ? QString() : QStringLiteral("/")) +
                     QString::fromUtf8(cmark_node_get_type_string(step.node));
    };
    if (byNext) {
        while (const std::optional<CmarkStep> step = walk.next())
            add(*step);
    } else {
        for (const CmarkStep &step : walk)
            add(step);
    }
    return steps.join(QLatin1Char(' '));
}

} // namespace

class TestCmarkDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
    void freesWhatItAllocates_data() { walk_data(); }
    void freesWhatItAllocates();
};

void TestCmarkDocument::walk_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("steps");

    QTest::newRow("empty document") << QByteArray() << "document /document";
    QTest::newRow("leaves are only entered")
        << QByteArray("a *b* c  \nd")
        << "document paragraph text emph text /emph text linebreak text /paragraph /document";
    QTest::newRow("table") << QByteArray("|a|\n|-|\n|1|")
                           << "document table table_header table_cell text /table_cell "
                              "/table_header table_row table_cell text /table_cell /table_row "
                              "/table /document";
    QTest::newRow("strikethrough") << QByteArray("~~a~~")
                                   << "document paragraph strikethrough text /strikethrough "
                                      "/paragraph /document";
    QTest::newRow("extended autolink") << QByteArray("www.example.com")
                                       << "document paragraph link text /link /paragraph "
                                          "/document";
    QTest::newRow("task-list item") << QByteArray("- [x] a")
                                    << "document list tasklist paragraph text /paragraph /tasklist "
                                       "/list /document";
}

void TestCmarkDocument::walk()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, steps);
    const CmarkDocument document(markdown);
    for (const bool byNext : {false, true}) {
        CmarkWalk walk(document.root());
        QCOMPARE(stepsOf(walk, byNext), steps);
        QVERIFY(!walk.next()); // a finished walk stays finished
    }
}

void TestCmarkDocument::freesWhatItAllocates()
{
    QFETCH(QByteArray, markdown);
    QCOMPARE(liveBlocks, 0);
    {
        std::optional<CmarkDocument> kept;
        {
            CmarkDocument parsed(markdown, &countingAllocator);
            kept.emplace(std::move(parsed));
            QVERIFY(!CmarkWalk(parsed.root()).next()); // handed on: nothing left to walk
        }
        QVERIFY(liveBlocks > 0);
        CmarkWalk unfinished(kept->root());
        QVERIFY(unfinished.next());
        QVERIFY(liveBlocks > 0);
    }
    QCOMPARE(liveBlocks, 0);
}

QTEST_GUILESS_MAIN(TestCmarkDocument)
#include "test_cmark_document.moc"
