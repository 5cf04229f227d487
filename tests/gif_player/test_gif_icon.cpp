#include <QImage>
#include <QPainter>
#include <QTest>

#include "gif_icon.h"

// The card's control icons: their shapes on the 24 × 24 grid and how they are painted.
class TestGifIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ink and blank points pin each icon's form, its direction and its rounded corners and
    // caps: every "rounded" blank point lies inside the sharp-cornered or square-capped
    // version of the same shape.
    void drawsEachIconInTheRoundedStyle_data()
    {
        QTest::addColumn<GifIcon::Glyph>("glyph");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QList<QPointF>>("ink");
        QTest::addColumn<QList<QPointF>>("blank");

        QTest::newRow("play: a triangle pointing right, corners rounded")
            << GifIcon::Play << QRectF(QPointF(8, 5.8), QPointF(18.2, 18.2))
            << QList<QPointF>{{8.3, 12}, {12, 12}, {17.8, 12}, {8.5, 6.5}}
            << QList<QPointF>{{12, 7.5}, {12, 16.5}, {8.15, 6.0}, {8.15, 18.0}, {18.4, 12}};
        QTest::newRow("pause: two bars with round ends")
            << GifIcon::Pause << QRectF(QPointF(6, 5), QPointF(18, 19))
            << QList<QPointF>{{8, 12}, {16, 12}, {8, 5.2}, {16, 18.8}}
            << QList<QPointF>{{12, 12}, {6.2, 5.4}, {9.8, 18.6}, {14.2, 5.4}};
        QTest::newRow("loop: a ring open at lower right and upper left, arrows leading")
            << GifIcon::Loop << QRectF(QPointF(4, 2), QPointF(20, 22))
            << QList<QPointF>{{12, 5}, {19, 12}, {12, 19}, {5, 12}, {8.4, 5}, {15.6, 19}}
            << QList<QPointF>{{12, 12}, {16.95, 16.95}, {7.05, 7.05}, {13.5, 2.8}, {10.5, 21.2}};
        QTest::newRow("previous: a bar, then a triangle pointing left")
            << GifIcon::Previous << QRectF(QPointF(6, 6), QPointF(18, 18))
            << QList<QPointF>{{7, 12}, {7, 6.2}, {10.7, 12}, {17.5, 12}}
            << QList<QPointF>{{9.2, 12}, {6.15, 6.15}, {13, 8}, {18.3, 12}};
        QTest::newRow("next: a triangle pointing right, then a bar")
            << GifIcon::Next << QRectF(QPointF(6, 6), QPointF(18, 18))
            << QList<QPointF>{{17, 12}, {17, 17.8}, {13.3, 12}, {6.5, 12}}
            << QList<QPointF>{{14.8, 12}, {17.85, 17.85}, {11, 16}, {5.7, 12}};
        QTest::newRow("none: nothing") << GifIcon::None << QRectF() << QList<QPointF>{}
                                       << QList<QPointF>{{12, 12}, {8, 12}, {16, 12}};
    }

    void drawsEachIconInTheRoundedStyle()
    {
        QFETCH(GifIcon::Glyph, glyph);
        QFETCH(QRectF, bounds);
        QFETCH(QList<QPointF>, ink);
        QFETCH(QList<QPointF>, blank);

        const QPainterPath outline = GifIcon::outline(glyph);
        const QRectF drawn = outline.boundingRect();
        for (qreal edge : {drawn.left() - bounds.left(), drawn.top() - bounds.top(),
                           drawn.right() - bounds.right(), drawn.bottom() - bounds.bottom()})
            QVERIFY2(qAbs(edge) < 0.02, qPrintable(QDebug::toString(drawn)));
        for (const QPointF &point : ink)
            QVERIFY2(outline.contains(point), qPrintable(QDebug::toString(point)));
        for (const QPointF &point : blank)
            QVERIFY2(!outline.contains(point), qPrintable(QDebug::toString(point)));
    }

    // The theme's foreground is translucent; where the parts of an icon overlap (a triangle
    // under its rounding, an arc under its arrowhead) it must still be laid once.
    void paintsTranslucentInkOnceScaledToTheItem_data()
    {
        QTest::addColumn<GifIcon::Glyph>("glyph");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QPointF>("overlap"); // on the 24 × 24 grid
        QTest::addColumn<QPointF>("outside");

        QTest::newRow("play, inside its rounded edge")
            << GifIcon::Play << qreal(24) << QPointF(9.5, 12) << QPointF(20, 12);
        QTest::newRow("loop, where the arc meets its arrowhead")
            << GifIcon::Loop << qreal(24) << QPointF(11.5, 5) << QPointF(12, 12);
        QTest::newRow("loop at twice the size")
            << GifIcon::Loop << qreal(48) << QPointF(11.5, 5) << QPointF(12, 12);
        QTest::newRow("previous at one and a half times")
            << GifIcon::Previous << qreal(36) << QPointF(16.5, 12) << QPointF(9.2, 12);
    }

    void paintsTranslucentInkOnceScaledToTheItem()
    {
        QFETCH(GifIcon::Glyph, glyph);
        QFETCH(qreal, size);
        QFETCH(QPointF, overlap);
        QFETCH(QPointF, outside);

        GifIcon icon;
        icon.setGlyph(glyph);
        icon.setColor(QColor(0, 0, 0, 0xDD));
        icon.setSize({size, size});
        const int side = qRound(size);
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        icon.paint(&painter);
        painter.end();

        const qreal scale = size / 24;
        // 0xDD black over white, once: 255 × (1 − 0xDD / 255) = 34.
        const QRgb inked = image.pixel((overlap * scale).toPoint());
        QVERIFY2(qAbs(qRed(inked) - 34) <= 1, qPrintable(QString::number(qRed(inked))));
        QCOMPARE(image.pixel((outside * scale).toPoint()), qRgb(255, 255, 255));
    }
};

QTEST_MAIN(TestGifIcon)
#include "test_gif_icon.moc"
