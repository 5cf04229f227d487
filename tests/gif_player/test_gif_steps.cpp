// The steps of a drawing that the decoder reads from a GIF: from its step comments, else from
// its pauses, else none; and what becomes of hostile comments.
#include <QTest>

#include "gif_decoder.h"
#include "gif_steps.h"

Q_DECLARE_METATYPE(GifSteps)

namespace
{

// A frame of a GIF made here: its delay in hundredths of a second and the comments that come
// just before it.
struct FixtureFrame {
    int delayCs = 10;
    QList<QByteArray> comments;
};

QByteArray commentBlock(const QByteArray &text)
{
    QByteArray block("\x21\xfe", 2);
    for (qsizetype at = 0; at < text.size(); at += 255) {
        const QByteArray part = text.mid(at, 255);
        block.append(char(part.size()));
        block.append(part);
    }
    block.append('\0');
    return block;
}

// A 1 x 1 GIF of `frames`, each one pixel of another colour than the one before, with
// `trailing` comments after the last frame.
QByteArray fixtureGif(const QList<FixtureFrame> &frames, const QList<QByteArray> &trailing = {})
{
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                     "\x00\x00\x00\xff\xff\xff",
                     19);
    for (qsizetype k = 0; k < frames.size(); ++k) {
        for (const QByteArray &comment : frames.at(k).comments)
            bytes.append(commentBlock(comment));
        const int delay = frames.at(k).delayCs;
        bytes.append("\x21\xf9\x04\x00", 4);
        bytes.append(char(delay & 0xff));
        bytes.append(char(delay >> 8));
        bytes.append("\x00\x00", 2);
        bytes.append("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // A clear code, the pixel's index and the end code, three bits each.
        bytes.append(k % 2 ? "\x02\x02\x4c\x01\x00" : "\x02\x02\x44\x01\x00", 5);
    }
    for (const QByteArray &comment : trailing)
        bytes.append(commentBlock(comment));
    bytes.append('\x3b');
    return bytes;
}

QList<FixtureFrame> framesOfDelays(const QList<int> &delaysCs)
{
    QList<FixtureFrame> frames;
    for (int delay : delaysCs)
        frames.append(FixtureFrame{delay, {}});
    return frames;
}

QByteArray step(const QByteArray &caption)
{
    return QByteArray(gifsteps::commentMarker) + caption;
}

QString numbered(int n)
{
    return numberedStepCaption(n);
}

QByteArray describe(const GifSteps &steps)
{
    QStringList parts;
    for (const GifStep &s : steps)
        parts << QStringLiteral("%1-%2 %3")
                     .arg(s.firstFrame)
                     .arg(s.lastFrame)
                     .arg(s.caption.left(40));
    return parts.join(u" | ").toUtf8();
}

} // namespace

class TestGifSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodedSteps_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<GifSteps>("steps");

        const QByteArray a = step("画线"), b = step("画圆"), c = step("擦掉");
        QTest::newRow("comments mark three steps")
            << fixtureGif({{10, {}}, {10, {a}}, {10, {}}, {10, {b}}, {10, {c}}})
            << GifSteps{{0, 1, u"画线"_qs}, {2, 3, u"画圆"_qs}, {4, 4, u"擦掉"_qs}};
        QTest::newRow("a comment before the first frame ends a step of one frame")
            << fixtureGif({{10, {a}}, {10, {}}, {10, {b}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 2, u"画圆"_qs}};
        QTest::newRow("frames after the last step comment belong to it")
            << fixtureGif({{10, {}}, {10, {a}}, {10, {}}, {100, {}}})
            << GifSteps{{0, 3, u"画线"_qs}};
        QTest::newRow("a comment after the last frame is passed over")
            << fixtureGif({{10, {a}}, {10, {}}, {10, {}}}, {b}) << GifSteps{{0, 2, u"画线"_qs}};
        QTest::newRow("of two comments before one frame, the first ends the step")
            << fixtureGif({{10, {}}, {10, {a, b}}, {10, {c}}})
            << GifSteps{{0, 1, u"画线"_qs}, {2, 2, u"擦掉"_qs}};
        QTest::newRow("other comments are no steps")
            << fixtureGif({{10, {"Made with a paint program"}}, {10, {}}, {10, {a}}})
            << GifSteps{{0, 2, u"画线"_qs}};
        QTest::newRow("the marker is case-sensitive and first")
            << fixtureGif({{10, {}}, {10, {"Step:画线", " step:画线"}}, {10, {}}}) << GifSteps{};
        QTest::newRow("a caption split inside a character between sub-blocks")
            << fixtureGif({{10, {step(QByteArray(249, 'x') + "画画画画画画")}}})
            << GifSteps{{0, 0, QString(249, u'x') + u"画画画画画画"_qs}};
        QTest::newRow("a caption that is not UTF-8 is refused, its step numbered")
            << fixtureGif({{10, {a}}, {10, {step("\xe7\x94\xbb\xff\xfe")}}, {10, {c}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 1, numbered(2)}, {2, 2, u"擦掉"_qs}};
        QTest::newRow("a caption cut inside a character is refused")
            << fixtureGif({{10, {step("\xe7\x94")}}, {10, {b}}})
            << GifSteps{{0, 0, numbered(1)}, {1, 1, u"画圆"_qs}};
        QTest::newRow("an empty caption is numbered")
            << fixtureGif({{10, {a}}, {10, {step(" \t\n")}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 1, numbered(2)}};
        QTest::newRow("control characters read as spaces")
            << fixtureGif({{10,
                            {step("\n画\r\n线\x01\x7f"
                                  "2\t")}}})
            << GifSteps{{0, 0, u"画 线 2"_qs}};
        QString cut(gifsteps::maxCaptionBytes / 3, u'画');
        cut += u'…';
        QTest::newRow("a comment of 100 KB is cut at a character and marked")
            << fixtureGif({{10, {step(QString(100 * 1024 / 3, u'画').toUtf8())}}, {10, {b}}})
            << GifSteps{{0, 0, cut}, {1, 1, u"画圆"_qs}};
        QTest::newRow("a caption of the longest length is whole")
            << fixtureGif({{10, {step(QByteArray(gifsteps::maxCaptionBytes, 'x'))}}})
            << GifSteps{{0, 0, QString(gifsteps::maxCaptionBytes, u'x')}};
        QTest::newRow("a caption one byte longer is cut")
            << fixtureGif({{10, {step(QByteArray(gifsteps::maxCaptionBytes + 1, 'x'))}}})
            << GifSteps{{0, 0, QString(gifsteps::maxCaptionBytes, u'x') + u'…'}};

        QTest::newRow("pauses make steps") << fixtureGif(framesOfDelays({10, 10, 100, 10, 10, 100}))
                                           << GifSteps{{0, 2, numbered(1)}, {3, 5, numbered(2)}};
        QTest::newRow("frames after the last pause are a step of their own")
            << fixtureGif(framesOfDelays({10, 100, 10}))
            << GifSteps{{0, 1, numbered(1)}, {2, 2, numbered(2)}};
        QTest::newRow("a pause on the last frame alone makes one step, so none")
            << fixtureGif(framesOfDelays({10, 10, 10, 100})) << GifSteps{};
        QTest::newRow("a pause shorter than 500 ms is no step")
            << fixtureGif(framesOfDelays({2, 2, 49, 2, 2, 49})) << GifSteps{};
        QTest::newRow("a pause of exactly 500 ms and four times the median is a step")
            << fixtureGif(framesOfDelays({2, 50, 2, 2, 2}))
            << GifSteps{{0, 1, numbered(1)}, {2, 4, numbered(2)}};
        QTest::newRow("a pause under four times the median is no step")
            << fixtureGif(framesOfDelays({30, 30, 110, 30, 30, 110})) << GifSteps{};
        QTest::newRow("step comments win over pauses")
            << fixtureGif({{10, {}}, {100, {}}, {10, {a}}, {10, {}}})
            << GifSteps{{0, 3, u"画线"_qs}};
        QTest::newRow("neither comments nor pauses: no steps")
            << fixtureGif(framesOfDelays({10, 10, 10, 10})) << GifSteps{};
        QTest::newRow("one frame: no steps") << fixtureGif(framesOfDelays({300})) << GifSteps{};
        QTest::newRow("one frame with a step comment")
            << fixtureGif({{300, {a}}}) << GifSteps{{0, 0, u"画线"_qs}};
        QTest::newRow("two frames: a long first frame is not four times the median")
            << fixtureGif(framesOfDelays({100, 10})) << GifSteps{};
        QTest::newRow("two frames with a step comment each")
            << fixtureGif({{10, {a}}, {10, {b}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 1, u"画圆"_qs}};
    }

    void decodedSteps()
    {
        QFETCH(QByteArray, gif);
        QFETCH(GifSteps, steps);
        const LoadResult<GifFrames> decoded = decodeGif(gif);
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
        const GifSteps &actual = decoded.value()->steps();
        QVERIFY2(actual == steps, "got " + describe(actual) + "\nwanted " + describe(steps));
    }

    // A file of a step comment before every frame gives as many steps as a learner can
    // follow, the last one holding the rest of the frames.
    void stepsPastTheMostJoinTheLast()
    {
        QList<FixtureFrame> frames;
        for (int i = 0; i < gifsteps::maxSteps + 200; ++i)
            frames.append(FixtureFrame{10, {step(QByteArray::number(i + 1))}});
        const LoadResult<GifFrames> decoded = decodeGif(fixtureGif(frames));
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
        const GifSteps &steps = decoded.value()->steps();
        QCOMPARE(steps.size(), gifsteps::maxSteps);
        QCOMPARE(steps.constLast(), (GifStep{gifsteps::maxSteps - 1, frames.size() - 1,
                                             QString::number(gifsteps::maxSteps)}));
    }
};

QTEST_GUILESS_MAIN(TestGifSteps)
#include "test_gif_steps.moc"
