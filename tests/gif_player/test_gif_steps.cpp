// The steps of a drawing that the decoder reads from a GIF: from its step comments, else from
// its pauses, else none; and what becomes of hostile comments.
#include <QTest>

#include "commented_gif.h"
#include "gif_decoder.h"
#include "gif_steps.h"

Q_DECLARE_METATYPE(GifSteps)

namespace
{

QList<CommentedFrame> framesOfDelays(const QList<int> &delaysCs)
{
    QList<CommentedFrame> frames;
    for (int delay : delaysCs)
        frames.append(CommentedFrame{delay, {}});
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
            << commentedGif({{10, {}}, {10, {a}}, {10, {}}, {10, {b}}, {10, {c}}})
            << GifSteps{{0, 1, u"画线"_qs}, {2, 3, u"画圆"_qs}, {4, 4, u"擦掉"_qs}};
        QTest::newRow("a comment before the first frame ends a step of one frame")
            << commentedGif({{10, {a}}, {10, {}}, {10, {b}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 2, u"画圆"_qs}};
        QTest::newRow("frames after the last step comment belong to it")
            << commentedGif({{10, {}}, {10, {a}}, {10, {}}, {100, {}}})
            << GifSteps{{0, 3, u"画线"_qs}};
        QTest::newRow("a comment after the last frame is passed over")
            << commentedGif({{10, {a}}, {10, {}}, {10, {}}}, {b}) << GifSteps{{0, 2, u"画线"_qs}};
        QTest::newRow("of two comments before one frame, the first ends the step")
            << commentedGif({{10, {}}, {10, {a, b}}, {10, {c}}})
            << GifSteps{{0, 1, u"画线"_qs}, {2, 2, u"擦掉"_qs}};
        QTest::newRow("other comments are no steps")
            << commentedGif({{10, {"Made with a paint program"}}, {10, {}}, {10, {a}}})
            << GifSteps{{0, 2, u"画线"_qs}};
        QTest::newRow("the marker is case-sensitive and first")
            << commentedGif({{10, {}}, {10, {"Step:画线", " step:画线"}}, {10, {}}}) << GifSteps{};
        QTest::newRow("a caption split inside a character between sub-blocks")
            << commentedGif({{10, {step(QByteArray(249, 'x') + "画画画画画画")}}})
            << GifSteps{{0, 0, QString(249, u'x') + u"画画画画画画"_qs}};
        QTest::newRow("a caption that is not UTF-8 is refused, its step numbered")
            << commentedGif({{10, {a}}, {10, {step("\xe7\x94\xbb\xff\xfe")}}, {10, {c}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 1, numbered(2)}, {2, 2, u"擦掉"_qs}};
        QTest::newRow("a caption cut inside a character is refused")
            << commentedGif({{10, {step("\xe7\x94")}}, {10, {b}}})
            << GifSteps{{0, 0, numbered(1)}, {1, 1, u"画圆"_qs}};
        QTest::newRow("an empty caption is numbered")
            << commentedGif({{10, {a}}, {10, {step(" \t\n")}}})
            << GifSteps{{0, 0, u"画线"_qs}, {1, 1, numbered(2)}};
        QTest::newRow("control characters read as spaces")
            << commentedGif({{10,
                              {step("\n画\r\n线\x01\x7f"
                                    "2\t")}}})
            << GifSteps{{0, 0, u"画 线 2"_qs}};
        QString cut(gifsteps::maxCaptionBytes / 3, u'画');
        cut += u'…';
        QTest::newRow("a comment of 100 KB is cut at a character and marked")
            << commentedGif({{10, {step(QString(100 * 1024 / 3, u'画').toUtf8())}}, {10, {b}}})
            << GifSteps{{0, 0, cut}, {1, 1, u"画圆"_qs}};
        QTest::newRow("a caption of the longest length is whole")
            << commentedGif({{10, {step(QByteArray(gifsteps::maxCaptionBytes, 'x'))}}})
            << GifSteps{{0, 0, QString(gifsteps::maxCaptionBytes, u'x')}};
        QTest::newRow("a caption one byte longer is cut")
            << commentedGif({{10, {step(QByteArray(gifsteps::maxCaptionBytes + 1, 'x'))}}})
            << GifSteps{{0, 0, QString(gifsteps::maxCaptionBytes, u'x') + u'…'}};

        QTest::newRow("pauses make steps")
            << commentedGif(framesOfDelays({10, 10, 100, 10, 10, 100}))
            << GifSteps{{0, 2, numbered(1)}, {3, 5, numbered(2)}};
        QTest::newRow("frames after the last pause are a step of their own")
            << commentedGif(framesOfDelays({10, 100, 10}))
            << GifSteps{{0, 1, numbered(1)}, {2, 2, numbered(2)}};
        QTest::newRow("a pause on the last frame alone makes one step, so none")
            << commentedGif(framesOfDelays({10, 10, 10, 100})) << GifSteps{};
        QTest::newRow("a pause shorter than 500 ms is no step")
            << commentedGif(framesOfDelays({2, 2, 49, 2, 2, 49})) << GifSteps{};
        QTest::newRow("a pause of exactly 500 ms and four times the median is a step")
            << commentedGif(framesOfDelays({2, 50, 2, 2, 2}))
            << GifSteps{{0, 1, numbered(1)}, {2, 4, numbered(2)}};
        QTest::newRow("a pause under four times the median is no step")
            << commentedGif(framesOfDelays({30, 30, 110, 30, 30, 110})) << GifSteps{};
        QTest::newRow("step comments win over pauses")
            << commentedGif({{10, {}}, {100, {}}, {10, {a}}, {10, {}}})
            << GifSteps{{0, 3, u"画线"_qs}};
        QTest::newRow("neither comments nor pauses: no steps")
            << commentedGif(framesOfDelays({10, 10, 10, 10})) << GifSteps{};
        QTest::newRow("one frame: no steps") << commentedGif(framesOfDelays({300})) << GifSteps{};
        QTest::newRow("one frame with a step comment")
            << commentedGif({{300, {a}}}) << GifSteps{{0, 0, u"画线"_qs}};
        QTest::newRow("two frames: a long first frame is not four times the median")
            << commentedGif(framesOfDelays({100, 10})) << GifSteps{};
        QTest::newRow("two frames with a step comment each")
            << commentedGif({{10, {a}}, {10, {b}}})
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
        QList<CommentedFrame> frames;
        for (int i = 0; i < gifsteps::maxSteps + 200; ++i)
            frames.append(CommentedFrame{10, {step(QByteArray::number(i + 1))}});
        const LoadResult<GifFrames> decoded = decodeGif(commentedGif(frames));
        QVERIFY2(decoded.ok(), qPrintable(decoded.errorText()));
        const GifSteps &steps = decoded.value()->steps();
        QCOMPARE(steps.size(), gifsteps::maxSteps);
        QCOMPARE(steps.constLast(), (GifStep{gifsteps::maxSteps - 1, frames.size() - 1,
                                             QString::number(gifsteps::maxSteps)}));
    }
};

QTEST_GUILESS_MAIN(TestGifSteps)
#include "test_gif_steps.moc"
