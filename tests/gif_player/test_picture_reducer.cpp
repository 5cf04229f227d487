#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include "picture_reducer.h"

namespace
{

QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = (x + y) % 3 == 0 ? 0 : 255;
            image.setPixel(
                x, y,
                alpha ? qRgba(random.bounded(256), random.bounded(256), random.bounded(256), 255)
                      : 0);
        }
    }
    return image;
}

} // namespace

class TestPictureReducer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadSize_data();
    void uploadSize();
    void averagesTheCoveredPixels();
    void changedPartMatchesAWholeReduction();
};

void TestPictureReducer::uploadSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QSize>("upload");
    QTest::newRow("4096 x 4096 in a 480-wide card")
        << QSize(4096, 4096) << QSizeF(480, 480) << QSize(480, 480);
    QTest::newRow("shown at 150 %: device pixels, rounded up")
        << QSize(4096, 4096) << QSizeF(319.7, 319.7) << QSize(320, 320);
    QTest::newRow("shown at half its size keeps every pixel")
        << QSize(4096, 4096) << QSizeF(2048, 2048) << QSize(4096, 4096);
    QTest::newRow("shown at its own size")
        << QSize(480, 360) << QSizeF(480, 360) << QSize(480, 360);
    QTest::newRow("enlarged") << QSize(100, 50) << QSizeF(800, 400) << QSize(100, 50);
    QTest::newRow("a wide strip reduced both ways")
        << QSize(3000, 100) << QSizeF(450, 15) << QSize(450, 15);
}

void TestPictureReducer::uploadSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSizeF, shown);
    QFETCH(QSize, upload);
    QCOMPARE(PictureReducer::uploadSize(picture, shown), upload);
}

void TestPictureReducer::averagesTheCoveredPixels()
{
    // 6 x 3 to 2 x 1: each reduced pixel averages a 3 x 3 block, transparent pixels too.
    QImage picture(6, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(90, 30, 0, 255));
    for (int y = 0; y < 3; ++y)
        picture.setPixel(3 + y, y, 0);
    PictureReducer reducer;
    const QImage reduced = reducer.reduce(picture, picture.rect(), QSize(2, 1));
    QCOMPARE(reduced.size(), QSize(2, 1));
    QCOMPARE(reduced.pixel(0, 0), qRgba(90, 30, 0, 255));
    // Six of nine pixels are opaque: premultiplied, so the colour stays in proportion.
    QCOMPARE(reduced.pixel(1, 0), qRgba(60, 20, 0, 170));
}

void TestPictureReducer::changedPartMatchesAWholeReduction()
{
    // Sizes that do not divide, so that reduced pixels cover unequal blocks.
    QImage picture = noise(QSize(101, 67), 1);
    PictureReducer reducer;
    reducer.reduce(picture, picture.rect(), QSize(23, 13));
    const QImage patch = noise(QSize(9, 5), 2);
    const QRect changed(40, 30, 9, 5);
    for (int y = 0; y < changed.height(); ++y) {
        for (int x = 0; x < changed.width(); ++x)
            picture.setPixel(changed.left() + x, changed.top() + y, patch.pixel(x, y));
    }
    const QImage updated = reducer.reduce(picture, changed, QSize(23, 13)).copy();
    PictureReducer fresh;
    QCOMPARE(updated, fresh.reduce(picture, QRect(), QSize(23, 13)));
    QVERIFY(updated != PictureReducer().reduce(noise(QSize(101, 67), 1), QRect(), QSize(23, 13)));
}

QTEST_GUILESS_MAIN(TestPictureReducer)
#include "test_picture_reducer.moc"
