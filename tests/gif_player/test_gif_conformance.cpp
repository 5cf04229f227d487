#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <cstdio>

#include "gif_compositor.h"
#include "gif_decoder.h"

// The public GIF conformance suite lives outside the repository, so this is the one test
// that may not run: built without the suite it reports itself skipped through its exit
// code (CTest's SKIP_RETURN_CODE), and nothing else. A suite configured but gone, or empty,
// is a failure.
constexpr int kSkippedExitCode = 77;

namespace
{

QString suiteDir()
{
    return QStringLiteral(TESSERINE_GIF_CONFORMANCE_DIR "/gifs");
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

QStringList suiteGifs()
{
    return QDir(suiteDir()).entryList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
}

// Where the expected frame is fully transparent only transparency counts; elsewhere the
// colour must match exactly. Returns a description of the first mismatch.
QString firstMismatch(const QImage &decoded, const QImage &expected)
{
    if (decoded.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(decoded.width())
            .arg(decoded.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage a = decoded.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb got = a.pixel(x, y);
            const QRgb want = b.pixel(x, y);
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
            if (!same)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16, QLatin1Char('0'))
                    .arg(want, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

} // namespace

// Every GIF of the suite decodes to the frames it comes with, and reaches each frame in any
// order as it does in sequence.
class TestGifConformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!suiteGifs().isEmpty(),
                 qPrintable(QStringLiteral("no GIFs in %1").arg(suiteDir())));
    }

    void framesMatchTheSuite_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &gif : suiteGifs())
            QTest::newRow(qPrintable(gif)) << gif.chopped(4);
    }
    void framesMatchTheSuite()
    {
        QFETCH(QString, name);
        const QString frames = suiteDir() + QStringLiteral("/frames/");
        QList<QImage> expected;
        if (QFile::exists(frames + name + QStringLiteral(".png")))
            expected.append(QImage(frames + name + QStringLiteral(".png")));
        for (int k = 0;; ++k) {
            const QString file = frames + QStringLiteral("%1-%2.png").arg(name).arg(k);
            if (!QFile::exists(file))
                break;
            expected.append(QImage(file));
        }
        QVERIFY(!expected.isEmpty());

        const LoadResult<GifFrames> result =
            decodeGif(readFile(suiteDir() + QLatin1Char('/') + name + QStringLiteral(".gif")));
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        const QList<QImage> pictures = compositeAllFrames(result.value());
        QCOMPARE(pictures.size(), expected.size());
        for (int k = 0; k < expected.size(); ++k) {
            const QString mismatch = firstMismatch(pictures[k], expected[k]);
            QVERIFY2(mismatch.isEmpty(),
                     qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(mismatch)));
        }
    }

    void randomAccessEqualsSequentialComposite_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &gif : suiteGifs())
            QTest::newRow(qPrintable(gif)) << gif;
    }
    void randomAccessEqualsSequentialComposite()
    {
        QFETCH(QString, name);
        const LoadResult<GifFrames> result =
            decodeGif(readFile(suiteDir() + QLatin1Char('/') + name));
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        const QList<QImage> sequential = compositeAllFrames(result.value());
        const qsizetype n = sequential.size();
        // Backwards, then in strides that jump forward past and back over frames, then each
        // frame twice: every way a player reaches a frame other than the next one.
        QList<qsizetype> order;
        for (qsizetype k = n - 1; k >= 0; --k)
            order.append(k);
        for (qsizetype k = 0; k < n; ++k)
            order.append((k * 7 + 3) % n);
        for (qsizetype k = 0; k < n; ++k)
            order << k << k;
        GifCompositor compositor(result.value());
        for (const qsizetype k : order) {
            const QImage &picture = compositor.composite(k);
            QVERIFY2(picture == sequential[k], qPrintable(QStringLiteral("frame %1").arg(k)));
        }
    }
};

int main(int argc, char **argv)
{
    if (QStringLiteral(TESSERINE_GIF_CONFORMANCE_DIR).isEmpty()) {
        std::fputs("The GIF conformance suite is not configured "
                   "(TESSERINE_GIF_CONFORMANCE_DIR): nothing was compared.\n",
                   stdout);
        return kSkippedExitCode;
    }
    QCoreApplication app(argc, argv);
    TestGifConformance test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gif_conformance.moc"
