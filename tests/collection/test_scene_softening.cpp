#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "scene_renderer.h"

namespace
{

// A black band across a white picture, as a cast shadow whose object stands at the left, and
// a thin post in front of it in the middle.
QImage softenedBand()
{
    const QByteArray scene = R"([
        {"op": "fill", "shape": {"op": "rect", "p": [0, 40, 200, 20]}, "color": "#000000",
         "soften": {"from": [0, 50], "to": [200, 50], "radius": [0, 8]},
         "clipOut": {"op": "rect", "p": [96, 0, 8, 100]}}
    ])";
    SceneRenderer renderer(QSize(200, 100), Qt::white, false, {});
    QString error;
    if (!renderer.run(QJsonDocument::fromJson(scene).array(), &error))
        qWarning("%s", qPrintable(error));
    return renderer.canvas();
}

int darkness(const QImage &image, int x, int y)
{
    return 255 - qGray(image.pixel(x, y));
}

// How many pixels the band's upper edge takes, down column x, to go from paper to shadow
// (from a tenth to nine tenths of the darkest the column gets).
int edgeWidth(const QImage &image, int x)
{
    int darkest = 0;
    for (int y = 0; y < 50; ++y)
        darkest = std::max(darkest, darkness(image, x, y));
    int width = 0;
    for (int y = 0; y < 50; ++y) {
        const int d = darkness(image, x, y);
        width += d > darkest / 10 && d < darkest * 9 / 10;
    }
    return width;
}

} // namespace

// The cast shadows of the collection's pictures keep a sharp edge where their object stands
// and blur towards their far end, as the lessons on light and shadow teach.
class TestSceneSoftening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shadowEdgeBlursWithDistance_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        QTest::newRow("where the object stands") << 3 << 0 << 2;
        QTest::newRow("halfway") << 80 << 3 << 6;
        QTest::newRow("at the far end") << 196 << 7 << 14;
    }
    void shadowEdgeBlursWithDistance()
    {
        QFETCH(int, x);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const QImage image = softenedBand();
        QVERIFY2(darkness(image, x, 50) > 200, "the shadow keeps its tone inside");
        const int width = edgeWidth(image, x);
        QVERIFY2(width >= fewest && width <= most, qPrintable(QString::number(width)));
    }

    // What stands in front of the shadow hides it with its own sharp outline: the blur does not
    // reach under it.
    void whatStandsInFrontCutsTheShadowSharply()
    {
        const QImage image = softenedBand();
        for (int x = 96; x < 104; ++x)
            QCOMPARE(darkness(image, x, 50), 0);
        QVERIFY(darkness(image, 95, 50) > 200);
        QVERIFY(darkness(image, 104, 50) > 200);
    }
};

QTEST_MAIN(TestSceneSoftening)
#include "test_scene_softening.moc"
