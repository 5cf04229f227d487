#include <QImage>
#include <QTest>

#include "shadow_renderer.h"

namespace
{

ShadowPicture pictureNamed(const QString &name)
{
    for (const ShadowPicture &picture : applicationShadows()) {
        if (picture.name == name)
            return picture;
    }
    return {};
}

} // namespace

// The shadow pictures the views draw under cards and title bars: the files in the resources
// are the generator's drawing, and that drawing gives the pixels Material's own elevation
// layer gave on screen.
class TestShadowPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committedPicturesAreTheGeneratorsDrawing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        for (const ShadowPicture &picture : applicationShadows()) {
            QTest::newRow(qPrintable(picture.name)) << picture.name << 1;
            QTest::newRow(qPrintable(picture.name + QStringLiteral("@2x"))) << picture.name << 2;
        }
    }
    void committedPicturesAreTheGeneratorsDrawing()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        const QString file =
            QStringLiteral(TESSERINE_SOURCE_DIR "/src/common/shadows/%1%2.png")
                .arg(name, scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale));
        const QImage committed(file);
        QVERIFY2(!committed.isNull(), qPrintable(file));
        QCOMPARE(committed.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 drawShadow(pictureNamed(name), scale));
    }

    // The alphas were read off a screenshot of the home page at 1280 x 800 drawn with
    // Material's ElevationEffect layers, under Mesa: the page's #FAFAFA darkened by the
    // shadow, one pixel at a time away from the surface's edge, starting with the first
    // pixel outside it.
    void shadowMatchesMaterialsLayer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("firstOutside");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<QList<int>>("pageGreys");

        QTest::newRow("below a card") << "card" << QPoint(20, 30) << QPoint(0, 1)
                                      << QList<int>{207, 223, 234, 242, 247, 249, 250};
        QTest::newRow("below the title bar")
            << "title-bar" << QPoint(1, 0) << QPoint(0, 1)
            << QList<int>{180, 193, 208, 221, 230, 237, 241, 245, 248, 249};
        QTest::newRow("below the round button")
            << "round-button" << QPoint(64, 86) << QPoint(0, 1)
            << QList<int>{207, 211, 215, 218, 221, 224, 225, 227, 230, 232};
    }
    void shadowMatchesMaterialsLayer()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, firstOutside);
        QFETCH(QPoint, step);
        QFETCH(QList<int>, pageGreys);

        const QImage shadow = drawShadow(pictureNamed(name), 1);
        QVERIFY(!shadow.isNull());
        for (int i = 0; i < pageGreys.size(); ++i) {
            const QPoint at = firstOutside + i * step;
            // The page's grey under the shadow, as the screen showed it.
            const int grey = qRound(250 * (1 - qAlpha(shadow.pixel(at)) / 255.0));
            QVERIFY2(std::abs(grey - pageGreys.at(i)) <= 1,
                     qPrintable(QStringLiteral("pixel %1: %2 instead of %3")
                                    .arg(i)
                                    .arg(grey)
                                    .arg(pageGreys.at(i))));
        }
    }
};

QTEST_GUILESS_MAIN(TestShadowPictures)
#include "test_shadow_pictures.moc"
