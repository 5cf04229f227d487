#include <QTest>

#include "centred_wrap.h"

// The card's control row: centred lines, wrapping when the next control does not fit.
class TestCentredWrap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centresEveryLine_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<QRectF>>("placed");

        const QList<QRectF> oneLine{{10, 0, 30, 40}, {44, 10, 20, 20}, {68, 5, 40, 30}};
        QTest::newRow("all fit: one centred line") << qreal(118) << oneLine;
        QTest::newRow("exactly fits")
            << qreal(98) << QList<QRectF>{{0, 0, 30, 40}, {34, 10, 20, 20}, {58, 5, 40, 30}};
        QTest::newRow("third wraps and is centred on its own line")
            << qreal(60) << QList<QRectF>{{3, 0, 30, 40}, {37, 10, 20, 20}, {10, 40, 40, 30}};
        QTest::newRow("narrower than any control: one per line")
            << qreal(10) << QList<QRectF>{{-10, 0, 30, 40}, {-5, 40, 20, 20}, {-15, 60, 40, 30}};
    }

    void centresEveryLine()
    {
        QFETCH(qreal, width);
        QFETCH(QList<QRectF>, placed);
        const QList<QSizeF> sizes{{30, 40}, {20, 20}, {40, 30}};
        QCOMPARE(CentredWrap::layout(sizes, width, 4), placed);
    }
};

QTEST_GUILESS_MAIN(TestCentredWrap)
#include "test_centred_wrap.moc"
